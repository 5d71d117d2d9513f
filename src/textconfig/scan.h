// The pieces of a lookup's scan that the walk over a whole file and the
// pass for many keys share with it, so that all of them read a line by one
// rule.
#ifndef PERGOLT_TEXTCONFIG_SCAN_H_
#define PERGOLT_TEXTCONFIG_SCAN_H_

#include <cstddef>

#include "ascii/ascii.h"
#include "textconfig/line_reader.h"
#include "textconfig/reader.h"

namespace textconfig {

// Passes over lines up to and including the first that holds "*/", handing
// each to `each` when given. False when the file ended first.
using PassedLine = void (*)(const char* line, const LineReader& file, void* context);
bool SkipBlockComment(LineReader& file, PassedLine each = nullptr, void* context = nullptr);

// First case-insensitive occurrence of `word` in `line`, or null.
const char* FindText(const char* line, const char* word);

inline const char* SkipBlanks(const char* cursor) {
  while (ascii::IsBlank(*cursor)) ++cursor;
  return cursor;
}

// ShapeOf for a line whose text, after its leading blanks, runs from `text`
// to `end`.
LineShape ShapeOfText(const char* text, const char* end);

// Whether a "/*" stands in the line from `slash_offset` (where its first '/'
// is) on: such a line may hide the lines after it.
inline bool HoldsCommentOpening(const char* line, std::size_t length, std::size_t slash_offset) {
  for (const char* p = line + slash_offset; p + 1 < line + length; ++p) {
    if (p[0] == '/' && p[1] == '*') return true;
  }
  return false;
}

// Takes the value behind `key` in its line into `dest` (size + 1 bytes): 1,
// -1 (empty) or 0 (too long, or the key is not in the line). Writes `dest`
// only for 1.
int ExtractValue(const char* key, const char* line, char* dest, unsigned size);

// Gives `dest` what a lookup gives it after ExtractValue's `result`: the
// empty text for -1; for 0 the default when it fits, else the empty text.
// `default_text` and `dest` may overlap. Returns `result`.
int SettleValue(int result, const char* default_text, char* dest, unsigned size);

// Copies `text` into `dest` when it fits in `size` characters; the two may
// overlap, and are the same buffer when the merge passes a field as both.
bool CopyIfFits(char* dest, const char* text, unsigned size);

}  // namespace textconfig

#endif  // PERGOLT_TEXTCONFIG_SCAN_H_
