// The lines of a configuration that name each key, as the reader takes
// them, so that one key's lines can be given back as an earlier text had
// them while every other line stays as it is now.
#ifndef PERGOLT_WEB_KEY_LINES_H_
#define PERGOLT_WEB_KEY_LINES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "image/fields.h"
#include "textconfig/walk.h"

namespace web {

// For each field of the table, in its order, the physical lines of a text
// that name its key, in file order, their line ends left out.
using KeyLines = std::array<std::vector<std::string>, image::kFieldCount>;

KeyLines LinesOfKeys(const std::string& text);

// A text's key lines as a walk of it meets them: each field's lines, as
// LinesOfKeys has them, and the byte ranges [first, last) of the values of
// the secret keys' lines. Handed to a walk that does more, such as check's,
// it costs no pass of its own.
class KeyLineFinder : public textconfig::LineVisitor {
 public:
  explicit KeyLineFinder(const std::string& text) : text_(text) {}
  void Visit(const textconfig::WalkedLine& l) override;

  KeyLines lines;
  std::vector<std::pair<std::size_t, std::size_t>> secrets;

 private:
  // Where physical line `number` begins and ends, its line end left out,
  // found by going on from the line asked for before (a walk asks in file
  // order); false where the text has fewer lines.
  bool Line(std::uint32_t number, std::size_t& begin, std::size_t& end);
  void Secret(const image::Field& f, const textconfig::WalkedLine& l, std::size_t begin,
              std::size_t end);

  const std::string& text_;
  std::uint32_t line_ = 1;  // the physical line that starts at begin_
  std::size_t begin_ = 0;
};

// `text` with the lines of `f` as `before` had them: those of `text` taken
// out, and each of `before`'s put back after as many other lines as stood
// before it there (at the end where `text` has fewer). An edit that added a
// line is thus undone, and one that changed a line in place too.
std::string WithLinesOf(const std::string& text, const std::string& before, const image::Field& f);

}  // namespace web

#endif  // PERGOLT_WEB_KEY_LINES_H_
