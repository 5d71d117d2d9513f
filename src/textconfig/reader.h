// Looks up one key of a text configuration file. Every lookup opens the file,
// scans it from the first line and closes it again; nothing is kept between
// lookups and no index is built.
//
// Format: leading blanks are skipped; "//" starts a comment line, "/*" a block
// comment that ends with the first line holding "*/"; any other line is a key
// line: a name, an optional "=", and the value up to the end of the line. A
// "//" or "/*" after other text, outside double quotes and before any
// backslash, starts a comment that ends the value.
#ifndef PERGOLT_TEXTCONFIG_READER_H_
#define PERGOLT_TEXTCONFIG_READER_H_

#include <cstdint>

#include "textconfig/line_reader.h"

namespace textconfig {

// Results of a text lookup.
inline constexpr int kValueCopied = 1;
inline constexpr int kNoValue = 0;
inline constexpr int kEmptyValue = -1;

inline constexpr unsigned kSectionBufferSize = 128;  // "[" name "]" and terminator
inline constexpr unsigned kMaxSectionLength = kSectionBufferSize - 3;
inline constexpr unsigned kNumberSize = 80;  // characters of a number's text

// Where a lookup found the key's line; filled only when the key was found.
struct LookupTrace {
  std::uint32_t line_number = 0;
};

// Copies the key's value into `dest` (size + 1 bytes) and returns 1, -1 for an
// empty value, or 0 when no usable value was found; then `dest` receives the
// default as the rules say. `default_text` and `dest` may be the same buffer.
int GetProfileText(const char* section, const char* key, const char* default_text, char* dest,
                   unsigned size, const char* file_name, LookupTrace* trace = nullptr);

// The key's value as a decimal number, 0 for an empty value, or
// `default_value` when the lookup gives no value.
std::int32_t GetProfileNumber(const char* section, const char* key, std::int32_t default_value,
                              const char* file_name, LookupTrace* trace = nullptr);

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

// Passes over lines up to and including the first that holds "*/", handing
// each to `each` when given. False when the file ended first.
using PassedLine = void (*)(const char* line, const LineReader& file, void* context);
bool SkipBlockComment(LineReader& file, PassedLine each = nullptr, void* context = nullptr);

// 1 when `line` is the line of `name`. Passes over the lines of a block
// comment that the line opens, reading them from `file`.
int ScanLine(char* line, const char* name, LineReader& file);

// True when the line's text (leading blanks skipped) belongs to `name`; only
// the text before `end` counts.
bool MatchName(const char* text, const char* name, const char* end);

// Takes the value behind `key` in its line into `dest`: 1, -1 (empty) or 0
// (too long, or the key is not in the line).
int ExtractValue(const char* key, const char* line, char* dest, unsigned size);

// First case-insensitive occurrence of `word` in `line`, or null.
const char* FindText(const char* line, const char* word);

const char* SkipBlanks(const char* cursor);

// Where a comment starts after other text on a line whose text is `text`:
// the first "//" or "/*" outside double quotes and before any backslash.
// Null when there is none.
const char* FindCommentStart(const char* text);

}  // namespace textconfig

#endif  // PERGOLT_TEXTCONFIG_READER_H_
