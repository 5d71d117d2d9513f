/*
 * Finds the physical lines of a configuration that name a key, and rebuilds a text with one key's
 * lines taken from an earlier one. The textconfig walk decides what a key line is and gives its
 * number, counted from 1; the code here turns that number into byte positions in the original
 * text. KeyLineFinder does so during the walk and only moves forward, while WithLinesOf marks the
 * lines of both texts first and then interleaves them.
 */
#include "web/key_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>

#include "ascii/ascii.h"
#include "textconfig/reader.h"
#include "textconfig/walk.h"

namespace web {
namespace {

// A physical line: where it begins, where its text ends, and where the
// next one begins (its line end between).
struct Span {
  // For "a\r\nb" the spans are {0, 1, 3} and {3, 4, 4}: a last line without a line feed has its
  // end and next at the text's size.
  std::size_t begin, end, next;
};

std::vector<Span> PhysicalLines(const std::string& text) {
  std::vector<Span> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t feed = text.find('\n', begin);
    std::size_t next = feed == std::string::npos ? text.size() : feed + 1;
    std::size_t end = feed == std::string::npos ? text.size() : feed;
    // A carriage return belongs to the line end only before a line feed; at the very end of the
    // text it stays part of the line.
    if (end > begin && text[end - 1] == '\r' && feed != std::string::npos) --end;
    lines.push_back({begin, end, next});
    begin = next;
  }
  return lines;
}

// Calls `found(field index, physical line number)` for each key line of
// `text` and each field it names.
void EachKeyLine(const std::string& text,
                 const std::function<void(std::size_t, std::uint32_t)>& found) {
  struct Visitor : textconfig::LineVisitor {
    explicit Visitor(const std::function<void(std::size_t, std::uint32_t)>& f) : found(f) {}
    void Visit(const textconfig::WalkedLine& l) override {
      if (l.continued || l.shape.kind != textconfig::LineKind::kKey) return;
      // Bit i of the mask stands for field i, and keys & (keys - 1) clears the lowest set bit:
      // 0b1010 gives field 1, then 0b1000 gives field 3, then 0 ends the loop.
      for (std::uint64_t keys = image::FieldsNamedBy(l.shape.text, l.shape.head_end); keys != 0;
           keys &= keys - 1) {
        found(static_cast<std::size_t>(std::countr_zero(keys)), l.number);
      }
    }
    const std::function<void(std::size_t, std::uint32_t)>& found;
  } visitor(found);
  textconfig::WalkLines(textconfig::Source::Memory(text.data(), text.size()), visitor);
}

std::string LineEndOf(const std::string& text) {
  std::size_t feed = text.find('\n');
  // The first line feed decides for the whole text; feed > 0 keeps the look back inside a text
  // that begins with one.
  return feed != std::string::npos && feed > 0 && text[feed - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

KeyLines LinesOfKeys(const std::string& text) {
  KeyLineFinder finder(text);
  textconfig::WalkLines(textconfig::Source::Memory(text.data(), text.size()), finder);
  return std::move(finder.lines);
}

void KeyLineFinder::Visit(const textconfig::WalkedLine& l) {
  if (l.continued || l.shape.kind != textconfig::LineKind::kKey) return;
  std::uint64_t keys = image::FieldsNamedBy(l.shape.text, l.shape.head_end);
  std::size_t begin, end;
  if (keys == 0 || !Line(l.number, begin, end)) return;
  for (; keys != 0; keys &= keys - 1) {
    const image::Field& f = image::kFields[std::countr_zero(keys)];
    // Cut from the text itself, so indent, spelling and comment are kept; a line that names
    // several fields is added to each.
    lines[image::IndexOf(f)].push_back(text_.substr(begin, end - begin));
    if (f.secret) Secret(f, l, begin, end);
  }
}

bool KeyLineFinder::Line(std::uint32_t number, std::size_t& begin, std::size_t& end) {
  while (line_ < number && begin_ < text_.size()) {
    std::size_t feed = text_.find('\n', begin_);
    begin_ = feed == std::string::npos ? text_.size() : feed + 1;
    ++line_;
  }
  if (line_ != number || begin_ >= text_.size()) return false;
  begin = begin_;
  end = std::min(text_.find('\n', begin_), text_.size());
  if (end > begin && text_[end - 1] == '\r' && end < text_.size()) --end;
  return true;
}

// The value starts behind the key's name, blanks, an "=" and blanks.
void KeyLineFinder::Secret(const image::Field& f, const textconfig::WalkedLine& l,
                           std::size_t begin, std::size_t end) {
  // In "TxDelay = 5\r\nSysopPassword = se cret\r\n" the second line begins at 13; the name leads
  // to 26, the blanks and "=" to 29, and the range is [29, 36). It runs to the line's end, a
  // comment included.
  std::size_t at = begin + static_cast<std::size_t>(l.shape.text - l.line);
  at = std::min(end, at + std::strlen(f.key));
  while (at < end && ascii::IsBlank(text_[at])) ++at;
  if (at < end && text_[at] == '=') ++at;
  while (at < end && ascii::IsBlank(text_[at])) ++at;
  // An empty value leaves no range.
  if (at < end) secrets.emplace_back(at, end);
}

std::string WithLinesOf(const std::string& text, const std::string& before, const image::Field& f) {
  const std::size_t index = image::IndexOf(f);
  auto marked = [index](const std::string& t) {
    std::vector<bool> mine;
    EachKeyLine(t, [&](std::size_t field, std::uint32_t number) {
      if (field != index) return;
      // The marks reach only as far as the key's last line; is_mine takes a line beyond them as
      // another's.
      if (mine.size() < number) mine.resize(number, false);
      mine[number - 1] = true;
    });
    return mine;
  };
  auto is_mine = [](const std::vector<bool>& mine, std::size_t n) {
    return n < mine.size() && mine[n];
  };

  // Each of the earlier text's lines of the key, whole, with how many other
  // lines stood before it.
  std::vector<std::pair<std::size_t, std::string>> restored;
  const std::vector<bool> old_mine = marked(before);
  const std::vector<Span> old_lines = PhysicalLines(before);
  std::size_t others = 0;
  for (std::size_t n = 0; n < old_lines.size(); ++n) {
    const Span& s = old_lines[n];
    if (is_mine(old_mine, n)) {
      // The count of other lines only grows, so restored is in ascending order and one forward
      // index is enough below.
      restored.emplace_back(others, before.substr(s.begin, s.next - s.begin));
    } else {
      ++others;
    }
  }

  const std::string end = LineEndOf(text.find('\n') != std::string::npos ? text : before);
  const std::vector<bool> mine = marked(text);
  const std::vector<Span> lines = PhysicalLines(text);
  std::string out;
  auto put = [&](const std::string& line) {
    // A missing line end is added only when another line follows, so a last line without one stays
    // so.
    if (!out.empty() && out.back() != '\n') out += end;
    out += line;
  };
  std::size_t next = 0;
  others = 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    // Dropped lines are not counted in others, which keeps it comparable with the counts in
    // restored. With Retry, TxDelay, Frack now and Retry, TxDelay before, the old TxDelay line has
    // count 1 and goes in just before Frack.
    if (is_mine(mine, n)) continue;
    while (next < restored.size() && restored[next].first <= others) put(restored[next++].second);
    const Span& s = lines[n];
    put(text.substr(s.begin, s.next - s.begin));
    ++others;
  }
  while (next < restored.size()) put(restored[next++].second);
  return out;
}

}  // namespace web
