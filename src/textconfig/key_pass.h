// Finds many keys in one pass over a configuration: for each key the line
// that decides it and the value that line gives, exactly as one lookup per
// key would find them, at the cost of reading the file once. The merge asks
// for all of its keys so; a file too large to hold in memory is streamed
// once, in the reader's fixed buffer.
#ifndef PERGOLT_TEXTCONFIG_KEY_PASS_H_
#define PERGOLT_TEXTCONFIG_KEY_PASS_H_

#include <cstddef>
#include <cstdint>

#include "textconfig/line_reader.h"
#include "textconfig/reader.h"
#include "textconfig/source.h"

namespace textconfig {

// The most keys that one pass looks for.
inline constexpr std::size_t kMaxPassKeys = 64;

struct KeyQuery {
  const char* key;  // searched in the whole file, as with the empty section
  unsigned size;    // the key's own lookup size
};

// What the pass found for one key.
struct FoundKey {
  enum class State : std::uint8_t {
    kUnread,   // the source could not be opened
    kMissing,  // no line belongs to the key
    kFound,
  };
  State state = State::kUnread;
  unsigned size = 0;              // the query's
  int result = kNoValue;          // what the deciding line gives, when found
  std::uint32_t line_number = 0;  // of the deciding line, when found
  // For kValueCopied; left as it is otherwise. Not cleared beforehand: a
  // run has one table of 51, and clearing it cost more than its pass.
  char value[kLineBufferSize];
};

struct PassEnd {
  bool opened = false;
  bool read_failed = false;  // a read error ended the file before the pass was done
};

// Looks for `count` (at most kMaxPassKeys) keys at once; `found[i]` answers
// `queries[i]`.
PassEnd FindKeys(const Source& source, const KeyQuery* queries, std::size_t count, FoundKey* found);

// What GetProfileText gives for the key with this default and destination,
// and the same size as the query's.
int TakeText(const FoundKey& found, const char* default_text, char* dest);

// What GetProfileNumber gives for the key, for a query of kNumberSize.
std::int32_t TakeNumber(const FoundKey& found, std::int32_t default_value, NumberText& taken);

}  // namespace textconfig

#endif  // PERGOLT_TEXTCONFIG_KEY_PASS_H_
