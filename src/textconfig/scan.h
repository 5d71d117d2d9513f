// The pieces of a lookup's scan that the walk over a whole file shares with
// it, so that both pass over block comments by one rule.
#ifndef PERGOLT_TEXTCONFIG_SCAN_H_
#define PERGOLT_TEXTCONFIG_SCAN_H_

#include "textconfig/line_reader.h"

namespace textconfig {

// Passes over lines up to and including the first that holds "*/", handing
// each to `each` when given. False when the file ended first.
using PassedLine = void (*)(const char* line, const LineReader& file, void* context);
bool SkipBlockComment(LineReader& file, PassedLine each = nullptr, void* context = nullptr);

// First case-insensitive occurrence of `word` in `line`, or null.
const char* FindText(const char* line, const char* word);

}  // namespace textconfig

#endif  // PERGOLT_TEXTCONFIG_SCAN_H_
