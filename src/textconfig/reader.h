// Looks up one key of a text configuration file. Every lookup opens the file,
// scans it from the first line and closes it again; nothing is kept between
// lookups and no index is built. A lookup over bytes in memory scans them
// from the first line in the same way.
//
// Format: leading blanks are skipped; "//" starts a comment line, "/*" a block
// comment that ends with the first line holding "*/"; any other line is a key
// line: a name, an optional "=", and the value up to the end of the line. A
// "//" or "/*" after other text, outside double quotes and before any
// backslash, starts a comment that ends the value.
#ifndef PERGOLT_TEXTCONFIG_READER_H_
#define PERGOLT_TEXTCONFIG_READER_H_

#include <cstdint>

#include "textconfig/source.h"

namespace textconfig {

// Results of a text lookup.
inline constexpr int kValueCopied = 1;
inline constexpr int kNoValue = 0;
inline constexpr int kEmptyValue = -1;

// The longest section name a lookup takes; it is bracketed in 128 bytes.
inline constexpr unsigned kMaxSectionLength = 125;
inline constexpr unsigned kNumberSize = 80;  // characters of a number's text

// Where a lookup found the key's line; filled only when the key was found.
struct LookupTrace {
  std::uint32_t line_number = 0;
};

// Copies the key's value into `dest` (size + 1 bytes) and returns 1, -1 for an
// empty value, or 0 when no usable value was found; then `dest` receives the
// default as the rules say. `default_text` and `dest` may be the same buffer.
int GetProfileText(const char* section, const char* key, const char* default_text, char* dest,
                   unsigned size, const Source& source, LookupTrace* trace = nullptr);

// What a number lookup took from the source: the text lookup's result and
// the text that the number was converted from (empty for result 0).
struct NumberText {
  int result = kNoValue;
  char text[kNumberSize + 1] = "";
};

// The key's value as a decimal number, 0 for an empty value, or
// `default_value` when the lookup gives no value; what it took from the
// source goes into `taken`.
std::int32_t GetProfileNumber(const char* section, const char* key, std::int32_t default_value,
                              const Source& source, NumberText& taken,
                              LookupTrace* trace = nullptr);

// What a line is, by the file format's rules; the lookups and the walk over
// a whole file both decide by this.
enum class LineKind {
  kEmpty,         // nothing but blanks
  kComment,       // begins with "//"
  kBlockComment,  // begins with "/*"
  kIgnored,       // holds "*/" before any comment start
  kKey,           // a name, an optional "=", a value
};

struct LineShape {
  LineKind kind;
  const char* text;      // the line after its leading blanks
  const char* head_end;  // where a key line's name and value end
  const char* comment;   // a comment start after other text, or null
  // A "/*" with no "*/" after it on the line: the following lines up to one
  // that holds "*/" are comment.
  bool comment_runs_on;
};

LineShape ShapeOf(const char* line);

// True when the line's text (leading blanks skipped) belongs to `name`; only
// the text before `end` counts.
bool MatchName(const char* text, const char* name, const char* end);

}  // namespace textconfig

#endif  // PERGOLT_TEXTCONFIG_READER_H_
