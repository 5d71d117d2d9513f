#include "web/key_lines.h"

#include <cstdint>
#include <functional>

#include "textconfig/reader.h"
#include "textconfig/walk.h"

namespace web {
namespace {

// A physical line: where it begins, where its text ends, and where the
// next one begins (its line end between).
struct Span {
  std::size_t begin, end, next;
};

std::vector<Span> PhysicalLines(const std::string& text) {
  std::vector<Span> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t feed = text.find('\n', begin);
    std::size_t next = feed == std::string::npos ? text.size() : feed + 1;
    std::size_t end = feed == std::string::npos ? text.size() : feed;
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
      char first = l.shape.text[0];
      for (std::size_t i = 0; i < image::kFieldCount; ++i) {
        const char* key = image::kFields[i].key;
        // Names differ in their first letter mostly: a cheap test first.
        if ((first | 0x20) != (key[0] | 0x20)) continue;
        if (textconfig::MatchName(l.shape.text, key, l.shape.head_end)) found(i, l.number);
      }
    }
    const std::function<void(std::size_t, std::uint32_t)>& found;
  } visitor(found);
  textconfig::WalkLines(textconfig::Source::Memory(text.data(), text.size()), visitor);
}

std::string LineEndOf(const std::string& text) {
  std::size_t feed = text.find('\n');
  return feed != std::string::npos && feed > 0 && text[feed - 1] == '\r' ? "\r\n" : "\n";
}

}  // namespace

KeyLines LinesOfKeys(const std::string& text) {
  KeyLines keys;
  std::vector<Span> lines;
  bool split = false;
  EachKeyLine(text, [&](std::size_t field, std::uint32_t number) {
    if (!split) lines = PhysicalLines(text), split = true;
    if (number == 0 || number > lines.size()) return;
    const Span& s = lines[number - 1];
    keys[field].push_back(text.substr(s.begin, s.end - s.begin));
  });
  return keys;
}

std::string WithLinesOf(const std::string& text, const std::string& before, const image::Field& f) {
  const std::size_t index = image::IndexOf(f);
  auto marked = [index](const std::string& t) {
    std::vector<bool> mine;
    EachKeyLine(t, [&](std::size_t field, std::uint32_t number) {
      if (field != index) return;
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
    if (!out.empty() && out.back() != '\n') out += end;
    out += line;
  };
  std::size_t next = 0;
  others = 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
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
