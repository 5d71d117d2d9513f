#include "web/page_state.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "ascii/ascii.h"
#include "callsign/path_list.h"
#include "merge/merge.h"
#include "textconfig/encoding.h"
#include "textconfig/reader.h"
#include "textconfig/walk.h"
#include "toolcore/check.h"
#include "toolcore/check_report.h"
#include "toolcore/export_text.h"
#include "toolcore/render.h"

namespace web {
namespace {

using pergolt_tool::JsonString;

textconfig::Source SourceOf(const std::string& text) {
  return textconfig::Source::Memory(text.data(), text.size());
}

// What the merge's lookup of `f` finds in `text`: the deciding line (0
// where none is), its result and the value it gives. A lookup alone finds
// the same line as the merge's.
struct Lookup {
  std::uint32_t line;
  int result;
  std::string value;
  bool operator==(const Lookup&) const = default;
};

Lookup LookUp(const std::string& text, const image::Field& f) {
  textconfig::LookupTrace trace;
  std::vector<char> value(f.lookup_size + 1u);
  int result = textconfig::GetProfileText("", f.key, "", value.data(), f.lookup_size,
                                          SourceOf(text), &trace);
  return {trace.line_number, result, value.data()};
}

std::uint32_t DecidingLine(const std::string& text, const image::Field& f) {
  return LookUp(text, f).line;
}

// Where each of the physical lines `numbers` (from 1, in any order) begins
// and ends, its line end left out, found in one pass over `text`; npos for
// a line that the text does not have.
std::vector<std::pair<std::size_t, std::size_t>> LinesAt(
    const std::string& text, const std::vector<std::uint32_t>& numbers) {
  std::vector<std::pair<std::size_t, std::size_t>> spans(numbers.size(),
                                                         {std::string::npos, std::string::npos});
  std::uint32_t last = numbers.empty() ? 0 : *std::max_element(numbers.begin(), numbers.end());
  std::vector<std::size_t> starts;
  for (std::size_t start = 0; starts.size() < last && start <= text.size();) {
    starts.push_back(start);
    std::size_t feed = text.find('\n', start);
    if (feed == std::string::npos) break;
    start = feed + 1;
  }
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (numbers[i] == 0 || numbers[i] > starts.size()) continue;
    std::size_t start = starts[numbers[i] - 1];
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start && text[end - 1] == '\r' && end < text.size()) --end;
    spans[i] = {start, end};
  }
  return spans;
}

// The line end that the text's first line has, a line feed where it has
// none.
std::string LineEndOf(const std::string& text) {
  std::size_t feed = text.find('\n');
  return feed != std::string::npos && feed > 0 && text[feed - 1] == '\r' ? "\r\n" : "\n";
}

// The old line's indent, and its comment with the blanks before it, which
// an edit keeps: it loses no note of the user's, and a block comment that
// the old line opens still hides the lines it hid.
struct Around {
  std::string indent, gap, comment;
};

Around AroundOf(const std::string& old) {
  const textconfig::LineShape shape = textconfig::ShapeOf(old.c_str());
  Around around{old.substr(0, static_cast<std::size_t>(shape.text - old.c_str())), "", ""};
  if (shape.kind != textconfig::LineKind::kKey || shape.comment == nullptr) return around;
  const char* gap = shape.comment;
  while (gap > shape.text && ascii::IsBlank(gap[-1])) --gap;
  around.gap.assign(gap, shape.comment);
  around.comment = old.substr(static_cast<std::size_t>(shape.comment - old.c_str()));
  return around;
}

// Whether the reader takes from `kept` what it takes from `plain`: the same
// line and value, but for blanks before the comment, which the value of a
// number, a callsign or a path keeps and pergolt passes over.
bool TakesTheSame(const Lookup& kept, const Lookup& plain, const image::Field& f) {
  if (kept == plain) return true;
  if (f.kind == image::FieldKind::kText || kept.line != plain.line || kept.result != plain.result)
    return false;
  std::string value = kept.value;
  while (!value.empty() && ascii::IsBlank(value.back())) value.pop_back();
  return value == plain.value;
}

// `text` with the line [start, stop) given over to `line`, the old line's
// indent and comment kept where the reader then takes the same from it; ""
// where it does not. A text's value would take the blanks before a comment
// behind it, and what the user types may hold a comment's start itself:
// the comment then goes on a line of its own after, where it hides what it
// hid and the value is the typed one.
std::string WithLineKept(const std::string& text, std::size_t start, std::size_t stop,
                         const std::string& line, const image::Field& f, const Lookup& plain) {
  const Around around = AroundOf(text.substr(start, stop - start));
  std::vector<std::string> tries;
  // A comment's start in what was typed makes the old line's comment the
  // typed rest, most likely: that is not kept twice.
  if (!around.comment.empty() && textconfig::ShapeOf(line.c_str()).comment == nullptr) {
    if (f.kind != image::FieldKind::kText) {
      tries.push_back(around.indent + line + around.gap + around.comment);
    }
    const bool crlf = stop < text.size() ? text[stop] == '\r' : LineEndOf(text) == "\r\n";
    tries.push_back(around.indent + line + (crlf ? "\r\n" : "\n") + around.comment);
  }
  tries.push_back(around.indent + line);
  for (const std::string& kept : tries) {
    if (kept == line) continue;
    std::string edited = text.substr(0, start) + kept + text.substr(stop);
    if (TakesTheSame(LookUp(edited, f), plain, f)) return edited;
  }
  return {};
}

}  // namespace

std::string WithKey(const std::string& text, const image::Field& f, const std::string& value) {
  const std::string line = pergolt_tool::KeyLine(f, value);
  const std::string end = LineEndOf(text);
  // A byte order mark is the file's, not its first line's.
  const std::size_t mark = textconfig::MarkSizeOf(
      textconfig::EncodingOf(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
  std::uint32_t decides = DecidingLine(text, f);
  if (decides != 0) {
    auto [start, stop] = LinesAt(text, {decides})[0];
    if (decides == 1 && start != std::string::npos) start = std::min(mark, stop);
    if (start != std::string::npos) {
      std::string edited = text.substr(0, start) + line + text.substr(stop);
      const Lookup plain = LookUp(edited, f);
      if (plain.line == decides) {
        std::string kept = WithLineKept(text, start, stop, line, f, plain);
        return kept.empty() ? edited : kept;
      }
    }
  }
  bool ended = text.empty() || text.back() == '\n';
  std::string appended = text + (ended ? "" : end) + line + end;
  auto lines = static_cast<std::uint32_t>(std::count(text.begin(), text.end(), '\n'));
  if (DecidingLine(appended, f) == lines + (ended ? 1 : 2)) return appended;
  // The first line is read first, and no comment is open before it.
  return text.substr(0, mark) + line + end + text.substr(mark);
}

std::vector<std::pair<std::size_t, std::size_t>> SecretValues(const std::string& text) {
  KeyLineFinder finder(text);
  textconfig::WalkLines(SourceOf(text), finder);
  return std::move(finder.secrets);
}

namespace {

// What the merge did with each key of the opened image.
struct Merged : merge::MergeObserver {
  struct Key {
    bool seen = false;
    int result = textconfig::kNoValue;
    std::uint32_t line = 0;
    std::string value;
    bool changed = false;
  };
  void OnKey(const merge::KeyReport& r) override {
    Key& k = keys[image::IndexOf(*r.field)];
    k.seen = true;
    k.result = r.lookup_result;
    k.line = r.line_number;
    k.value = r.value;
    k.changed = std::memcmp(r.before, r.after, r.field->width) != 0;
    if (r.stops_merge) stopped_at = r.field;
  }
  Key keys[image::kFieldCount];
  const image::Field* stopped_at = nullptr;
};

// The name under which the page's core keeps the configuration.
constexpr const char* kConfigName = "config.cfg";

// The first of check's records, how many there are, the worst severity of
// each line, and the keys the records are about.
struct Findings : pergolt_tool::DiagnosticSink {
  void Report(const pergolt_tool::Diagnostic& d) override {
    if (count < kShownFindings) {
      json += (count == 0 ? "\n    " : ",\n    ") +
              pergolt_tool::JsonRecord(pergolt_tool::FindingOf(kConfigName, d), nullptr);
    }
    ++count;
    worst = std::max(worst, d.severity);
    if (d.line != 0) {
      if (marks.empty() || marks.back().first != d.line) {
        marks.emplace_back(d.line, d.severity);
      } else {
        marks.back().second = std::max(marks.back().second, d.severity);
      }
    }
    if (d.field != nullptr && d.line != 0 && d.severity != pergolt_tool::Severity::kNote) {
      warned.emplace_back(d.field, d.line);
    }
  }
  // Warnings about the line that decides `f`; what pergolt then stores is
  // not what the line says.
  std::size_t WarningsAt(const image::Field& f, std::uint32_t line) const {
    return static_cast<std::size_t>(std::count(warned.begin(), warned.end(), std::pair(&f, line)));
  }
  std::string MarksJson() const {
    std::string out;
    for (auto [line, severity] : marks) {
      out += (out.empty() ? "[" : ", [") + std::to_string(line) + ", \"" +
             pergolt_tool::SeverityName(severity) + "\"]";
    }
    return out;
  }
  std::string json;
  std::size_t count = 0;
  pergolt_tool::Severity worst = pergolt_tool::Severity::kNote;
  std::vector<std::pair<std::uint32_t, pergolt_tool::Severity>> marks;
  std::vector<std::pair<const image::Field*, std::uint32_t>> warned;
};

bool Printable(const std::string& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

// A path's entries as the codec divides the value, each with what pergolt
// stores for it; "raw" is the entry as written, its blanks kept. Those after
// the last that the image holds are listed too, as ignored: the page shows
// every callsign that the line holds.
std::string EntriesJson(const std::string& value, const image::Field& f,
                        const image::ConfigBlock& after) {
  callsign::PathList list;
  std::memcpy(&list, after.bytes + f.offset, sizeof list);
  std::string json = "[";
  const char* cursor = value.c_str();
  callsign::PathField field;
  for (std::size_t i = 0; callsign::NextPathField(cursor, field); ++i) {
    std::string text(field.text, field.end);
    json += std::string(i == 0 ? "" : ", ") + "{\"text\": " + JsonString(text);
    if (i < callsign::kPathEntries) {
      char stored[callsign::kCallsignTextSize];
      list.entries[i].Format(stored, true);
      bool exact = text.size() == std::strlen(stored) &&
                   std::equal(text.begin(), text.end(), stored,
                              [](char a, char b) { return ascii::EqualIgnoringCase(a, b); });
      json += ", \"stored\": " + JsonString(stored) + ", \"exact\": " + (exact ? "true" : "false");
    } else {
      json += ", \"ignored\": true";
    }
    json += ", \"raw\": " + JsonString(std::string(field.begin, field.end)) + "}";
  }
  return json + "]";
}

}  // namespace

namespace {

// A callsign as its SSID's number has it: "-0" and leading zeros are no
// part of the number, as check reads them.
std::string WithPlainSsid(std::string_view call) {
  const std::size_t hyphen = call.rfind('-');
  if (hyphen == std::string_view::npos || hyphen + 1 == call.size()) return std::string(call);
  std::string_view ssid = call.substr(hyphen + 1);
  if (!std::all_of(ssid.begin(), ssid.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::string(call);
  while (ssid.size() > 1 && ssid.front() == '0') ssid.remove_prefix(1);
  std::string plain(call.substr(0, hyphen));
  return ssid == "0" ? plain : plain + "-" + std::string(ssid);
}

}  // namespace

bool StoredAsTyped(const image::Field& f, const std::string& typed,
                   const image::ConfigBlock& after) {
  const std::string stored = pergolt_tool::FieldValue(f, after);
  if (f.kind == image::FieldKind::kText) return typed == stored;
  std::size_t first = 0, last = typed.size();
  while (first < last && ascii::IsBlank(typed[first])) ++first;
  while (last > first && ascii::IsBlank(typed[last - 1])) --last;
  std::string_view value(typed.data() + first, last - first);
  std::string entries;
  if (f.kind == image::FieldKind::kPath) {
    // Blanks around each entry and empty places between commas are passed
    // over as blanks around a single callsign are.
    const char* cursor = typed.c_str();
    callsign::PathField field;
    while (callsign::NextPathField(cursor, field)) {
      const char* end = field.end;
      while (end > field.text && ascii::IsBlank(end[-1])) --end;
      entries += (entries.empty() ? "" : ",") +
                 WithPlainSsid(std::string_view(field.text, end - field.text));
    }
    value = entries;
  }
  // A number's sign and leading zeros are as check has them.
  if (f.kind == image::FieldKind::kNumber8 || f.kind == image::FieldKind::kNumber16)
    return pergolt_tool::NumberStoredAsWritten(typed, stored);
  std::string call;
  if (f.kind == image::FieldKind::kCallsign) {
    call = WithPlainSsid(value);
    value = call;
  }
  return value.size() == stored.size() &&
         std::equal(value.begin(), value.end(), stored.begin(),
                    [](char a, char b) { return ascii::EqualIgnoringCase(a, b); });
}

namespace {

// The value that `line`, the line that decides `f`, says it gives, as one
// reads it: after the name, the "=" and the one blank that an edit writes
// after it, up to a comment, however long. The reader passes over every
// blank before a value and takes none longer than the key takes, so a text
// typed with a blank before it, or too long, shows as typed. False where
// the line is not one that begins with the key (a part of a line longer
// than the reader takes).
bool WrittenValue(const std::string& line, const image::Field& f, std::string& written) {
  const textconfig::LineShape shape = textconfig::ShapeOf(line.c_str());
  const std::size_t name = std::strlen(f.key);
  const char* end = shape.text + std::strlen(shape.text);
  if (shape.kind != textconfig::LineKind::kKey ||
      static_cast<std::size_t>(end - shape.text) < name ||
      !ascii::EqualIgnoringCase(shape.text, f.key, name)) {
    return false;
  }
  const char* value = shape.text + name;
  while (ascii::IsBlank(*value)) ++value;
  if (*value == '=' && ascii::IsBlank(*++value)) ++value;
  const char* stop = shape.comment != nullptr ? shape.comment : end;
  written.assign(value, std::max(value, stop));
  return true;
}

// What the merge did with one key of the opened image, and what the page
// shows of it, as one JSON object.
struct KeyState {
  const image::Field& f;
  Merged::Key k;
  bool masked;
  bool differs;
  bool changed;
  bool reverts;  // its lines are not those of the text as it was opened
  bool written;  // a line decides the key, and says `says`
  std::string says;
};

std::string KeyJson(const KeyState& s, const image::ConfigBlock& after) {
  const image::Field& f = s.f;
  std::string stored = pergolt_tool::FieldValue(f, after);
  std::string json = JsonString(f.key) + ": {\"line\": " + std::to_string(s.k.line) +
                     ", \"value\": " + (s.written ? JsonString(s.says) : "null") +
                     ", \"value_shown\": " +
                     JsonString(s.masked ? pergolt_tool::kMasked : pergolt_tool::Quoted(s.says)) +
                     ", \"stored\": " + JsonString(stored) +
                     ", \"stored_shown\": " + JsonString(pergolt_tool::Shown(f, after, s.masked)) +
                     ", \"differs\": " + (s.differs ? "true" : "false") +
                     ", \"changed\": " + (s.changed ? "true" : "false") +
                     ", \"printable\": " + (Printable(stored) ? "true" : "false") +
                     ", \"reverts\": " + (s.reverts ? "true" : "false");
  if (f.kind == image::FieldKind::kPath) {
    json += ", \"entries\": " + EntriesJson(s.written ? s.says : stored, f, after);
  }
  return json + "}";
}

// A key after the one that stopped the merge: looked up alone, since its
// line is where an edit of it belongs all the same.
Merged::Key LookedUpAlone(const std::string& config, const image::Field& f) {
  Merged::Key k;
  std::vector<char> value(f.lookup_size + 1u);
  textconfig::LookupTrace trace;
  k.result = textconfig::GetProfileText("", f.key, "", value.data(), f.lookup_size,
                                        SourceOf(config), &trace);
  k.line = trace.line_number;
  k.value = value.data();
  return k;
}

std::string MasksJson(const std::vector<std::pair<std::size_t, std::size_t>>& secrets,
                      bool reveal_secrets) {
  std::string masks;
  if (reveal_secrets) return masks;
  for (auto [first, last] : secrets) {
    masks +=
        (masks.empty() ? "[" : ", [") + std::to_string(first) + ", " + std::to_string(last) + "]";
  }
  return masks;
}

}  // namespace

std::string StateJson(const std::string& config, const image::ConfigBlock& image,
                      const PreviewText& preview, const KeyLines& opened, bool reveal_secrets) {
  Findings findings;
  KeyLineFinder found(config);
  pergolt_tool::CheckConfiguration(config, reveal_secrets, findings, &found);
  Merged merged;
  image::ConfigBlock after = image;
  bool stopped = merge::MergeConfiguration(SourceOf(config), after, nullptr, &merged) != 0;
  // A run that stops writes nothing: every field keeps what the image holds.
  if (stopped) after = image;
  bool equal_names = !stopped && merge::WarnCallEqualsAlias(after, nullptr) == 1;

  const KeyLines& lines = found.lines;
  std::vector<Merged::Key> looked;
  std::vector<std::uint32_t> numbers;
  for (const image::Field& f : image::kFields) {
    const Merged::Key& seen = merged.keys[image::IndexOf(f)];
    looked.push_back(seen.seen ? seen : LookedUpAlone(config, f));
    numbers.push_back(looked.back().line);
  }
  const auto spans = LinesAt(config, numbers);
  std::size_t changes = 0;
  std::string keys;
  for (const image::Field& f : image::kFields) {
    const std::size_t i = image::IndexOf(f);
    KeyState key{f,
                 looked[i],
                 f.secret && !reveal_secrets,
                 false,
                 !stopped && merged.keys[i].changed,
                 lines[i] != opened[i],
                 false,
                 {}};
    if (key.k.line != 0) {
      key.written = spans[i].first != std::string::npos &&
                    WrittenValue(config.substr(spans[i].first, spans[i].second - spans[i].first), f,
                                 key.says);
      // A part of a long line: the reader's own value, where it took one.
      if (!key.written && key.k.result != textconfig::kNoValue) {
        key.written = true;
        key.says = key.k.value;
      }
    }
    // The alias equal to the callsign is a warning of its own: the alias is
    // stored as its line says. A run that stops stores nothing: only check
    // then says what the line would have given.
    std::size_t expected = &f == &image::kFields[image::kAliasField] && equal_names ? 1 : 0;
    key.differs =
        key.k.line != 0 && (findings.WarningsAt(f, key.k.line) > expected ||
                            (key.written && !stopped && !StoredAsTyped(f, key.says, after)));
    changes += key.changed ? 1 : 0;
    keys += (keys.empty() ? "\n    " : ",\n    ") + KeyJson(key, after);
  }

  int status = findings.count == 0 ? 0 : pergolt_tool::StatusFor(findings.worst);
  std::string why_not;
  if (stopped) {
    why_not = std::string("pergolt would stop at ") + merged.stopped_at->key +
              " and write nothing.\n" + preview.report;
  }
  return "{\"check\": {\"status\": " + std::to_string(status) +
         ", \"count\": " + std::to_string(findings.count) + ", \"findings\": [" + findings.json +
         "\n  ], \"marks\": [" + findings.MarksJson() +
         "]},\n  \"preview\": {\"text\": " + JsonString(preview.listing) +
         ", \"report\": " + JsonString(preview.report) +
         ", \"changes\": " + std::to_string(changes) +
         ", \"can_save\": " + (stopped ? "false" : "true") +
         ", \"why_not\": " + JsonString(why_not) + "},\n  \"keys\": {" + keys +
         "\n  },\n  \"masks\": [" + MasksJson(found.secrets, reveal_secrets) + "]}\n";
}

}  // namespace web
