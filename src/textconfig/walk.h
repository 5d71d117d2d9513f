// One pass over a whole configuration file by the reader's own rules, line
// by line, for tools that explain a file rather than look up one key.
#ifndef PERGOLT_TEXTCONFIG_WALK_H_
#define PERGOLT_TEXTCONFIG_WALK_H_

#include <cstdint>

#include "textconfig/reader.h"

namespace textconfig {

struct WalkedLine {
  std::uint32_t number;        // physical line, from 1
  bool continued;              // the rest of a physical line over 255 characters
  const char* line;            // as a lookup reads it
  LineShape shape;             // what a lookup takes it for
  std::uint32_t comment_from;  // inside a block comment opened on this line; 0 if not
};

struct WalkEnd {
  bool opened = false;
  std::uint32_t unclosed_comment_from = 0;  // a block comment that the file ends in
  bool eof_byte = false;                    // a byte 0x1A ended the file
  std::uint32_t eof_byte_line = 0;
  std::uint64_t bytes_before_eof_byte = 0;
};

class LineVisitor {
 public:
  virtual ~LineVisitor() = default;
  virtual void Visit(const WalkedLine& line) = 0;
};

// Hands every line to `visitor` in file order, those that a block comment
// hides included (with comment_from set). A key line whose "/*" runs on
// hides the lines after it from every lookup but its own key's.
WalkEnd WalkLines(const Source& source, LineVisitor& visitor);

}  // namespace textconfig

#endif  // PERGOLT_TEXTCONFIG_WALK_H_
