// The lines of a configuration that name each key, as the reader takes
// them, so that one key's lines can be given back as an earlier text had
// them while every other line stays as it is now.
#ifndef PERGOLT_WEB_KEY_LINES_H_
#define PERGOLT_WEB_KEY_LINES_H_

#include <array>
#include <string>
#include <vector>

#include "image/fields.h"

namespace web {

// For each field of the table, in its order, the physical lines of a text
// that name its key, in file order, their line ends left out.
using KeyLines = std::array<std::vector<std::string>, image::kFieldCount>;

KeyLines LinesOfKeys(const std::string& text);

// `text` with the lines of `f` as `before` had them: those of `text` taken
// out, and each of `before`'s put back after as many other lines as stood
// before it there (at the end where `text` has fewer). An edit that added a
// line is thus undone, and one that changed a line in place too.
std::string WithLinesOf(const std::string& text, const std::string& before, const image::Field& f);

}  // namespace web

#endif  // PERGOLT_WEB_KEY_LINES_H_
