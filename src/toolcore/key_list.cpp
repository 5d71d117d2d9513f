#include "toolcore/key_list.h"

#include "toolcore/render.h"

namespace pergolt_tool {
namespace {

// Text as roff sets it: a backslash and a hyphen written out, and a line
// that would start with a control character kept as text.
std::string Roff(const std::string& text) {
  std::string out = text[0] == '.' || text[0] == '\'' ? "\\&" : "";
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// The kind as people read it: both widths of number are numbers.
const char* KindWord(image::FieldKind kind) {
  return kind == image::FieldKind::kNumber8 || kind == image::FieldKind::kNumber16
             ? "number"
             : image::FieldKindName(kind);
}

// `text` in lines of at most 79 characters, each after `indent`.
std::string Wrapped(const std::string& text, const std::string& indent) {
  constexpr std::size_t kWidth = 79;
  std::string out, line = indent;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    if (line.size() > indent.size() && line.size() + 1 + word.size() > kWidth) {
      out += line + "\n";
      line = indent;
    }
    line += (line.size() > indent.size() ? " " : "") + word;
    at = end + 1;
  }
  return out + line + "\n";
}

template <typename Visit>
void EachByGroup(Visit visit) {
  for (const image::Group& g : image::kGroups) {
    bool first = true;
    for (const image::Field& f : image::kFields) {
      if (f.words.group != g.group) continue;
      visit(g, f, first);
      first = false;
    }
  }
}

}  // namespace

std::string KeysAsText() {
  std::string text;
  EachByGroup([&](const image::Group& g, const image::Field& f, bool first) {
    if (first) text += std::string(text.empty() ? "" : "\n") + g.name + "\n";
    text += "  " + std::string(f.key) + ": " + f.words.label + "\n";
    text += Wrapped(f.words.about, "    ");
    text += Wrapped("Value: " + LimitText(f) + ".", "    ");
  });
  return text;
}

std::string KeysAsRoff() {
  std::string roff;
  EachByGroup([&](const image::Group& g, const image::Field& f, bool first) {
    if (first) roff += ".SS " + Roff(g.name) + "\n";
    roff += ".TP\n.B " + std::string(f.key) + "\n";
    roff += Roff(std::string(f.words.label) + " (" + KindWord(f.kind) + ").") + "\n";
    roff += Roff(f.words.about) + "\n";
    std::string limits = LimitText(f);
    limits[0] =
        static_cast<char>(limits[0] >= 'a' && limits[0] <= 'z' ? limits[0] - 32 : limits[0]);
    roff += Roff(limits + ".") + "\n";
  });
  return roff;
}

std::string WordsAsJsonMembers(const image::Field& f) {
  return "\"label\": " + JsonString(f.words.label) +
         ", \"group\": " + JsonString(image::GroupName(f.words.group)) +
         ", \"about\": " + JsonString(f.words.about) + ", \"limits\": " + JsonString(LimitText(f));
}

std::string GroupsAsJson() {
  std::string json = "[";
  for (const image::Group& g : image::kGroups) {
    json += (json.size() > 1 ? ", " : "") + JsonString(g.name);
  }
  return json + "]";
}

std::string FieldsAsJson() {
  std::string json = "[";
  for (const image::Field& f : image::kFields) {
    json += json.size() > 1 ? ",\n  {" : "\n  {";
    json += "\"key\": " + JsonString(f.key) + ", \"kind\": \"" + image::FieldKindName(f.kind) +
            "\", \"secret\": " + (f.secret ? "true" : "false") + ", " + WordsAsJsonMembers(f) + "}";
  }
  return json + "\n]";
}

}  // namespace pergolt_tool
