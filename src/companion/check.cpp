/*
 * Predicts what a configuration file will do by reading it in two ways. Survey first takes the
 * lines from WalkLines, reports those that are ignored, unknown or split, and keeps the key lines.
 * CheckConfiguration then looks up each field of kFields with GetProfileText, whose trace names
 * the deciding line, and sets that against the kept key lines; CheckValue judges the value itself.
 * The diagnostics gather in Survey, are sorted by line and reach RunCheck, which prints them and
 * turns the worst severity into the exit status.
 */
#include "companion/check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "callsign/callsign.h"
#include "companion/commands.h"
#include "companion/render.h"
#include "image/fields.h"
#include "platform/file.h"
#include "textconfig/ascii.h"
#include "textconfig/walk.h"

namespace companion {

namespace {

using textconfig::LineKind;

struct KeyLine {
  std::uint32_t number;
  std::string text;  // after the leading blanks
  // Counted from the start of text, so it holds for this copy as it did for the walked line.
  std::size_t head_length;
  bool has_comment;
  const Field* field;  // null: no known key
};

// Edit distance without regard to case, kept in a single row. Before row[j] is replaced it holds
// the value from the row above, and diagonal the one above and to the left; "Calsign" to
// "Callsign" costs one insertion.
std::size_t Distance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t above = row[j];
      bool same = ascii::EqualIgnoringCase(a[i - 1], b[j - 1]);
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The name a key line gives: before its "=", or its first word.
std::string NameOf(const KeyLine& l) {
  std::string head = l.text.substr(0, l.head_length);
  std::size_t end = head.find('=');
  if (end == std::string::npos) {
    end = 0;
    while (end < head.size() && !ascii::IsBlank(head[end])) ++end;
  }
  while (end > 0 && ascii::IsBlank(head[end - 1])) --end;
  return head.substr(0, end);
}

// The nearest key is offered only within a quarter of its length, or 2 edits if that is more: up
// to 4 for the 18 letters of DigipeaterCallsign, 2 for TxDelay. On a tie the earlier field in
// kFields wins.
std::string Nearest(const std::string& name) {
  const Field* best = nullptr;
  std::size_t best_distance = 0;
  for (const Field& f : kFields) {
    std::size_t d = Distance(name, f.key);
    if (best == nullptr || d < best_distance) best = &f, best_distance = d;
  }
  bool close = best_distance <= std::max<std::size_t>(2, std::strlen(best->key) / 4);
  return close ? std::string(" (did you mean '") + best->key + "'?)" : "";
}

const Field* KeyOf(const char* text, const char* head_end) {
  for (const Field& f : kFields) {
    if (textconfig::MatchName(text, f.key, head_end)) return &f;
  }
  return nullptr;
}

// Collects what the lookups will meet, line by line.
struct Survey : textconfig::LineVisitor {
  void Visit(const textconfig::WalkedLine& l) override {
    const auto& shape = l.shape;
    // Lines inside a block comment set nothing, so those naming a known key are just counted under
    // the line that opened it.
    if (l.comment_from != 0) {
      if (shape.kind == LineKind::kKey && KeyOf(shape.text, shape.head_end) != nullptr) {
        ++hidden_keys[l.comment_from];
      }
      return;
    }
    // No return follows: a piece split off a long line can itself set a key or open a comment, so
    // it goes through the checks below like a line of its own.
    if (l.continued) {
      std::string becomes = shape.kind == LineKind::kEmpty     ? "nothing"
                            : shape.kind == LineKind::kKey     ? "a key line"
                            : shape.kind == LineKind::kIgnored ? "an ignored line"
                                                               : "a comment";
      if (const Field* f = KeyOf(shape.text, shape.head_end); f != nullptr) {
        becomes = std::string("a line that sets ") + f->key;
      }
      Add(l.number, Severity::kWarning,
          "the line is longer than 255 characters: from character 256 on it is read as a line "
          "of its own, " +
              becomes + ": " + Quoted(shape.text));
    }
    if (shape.kind == LineKind::kIgnored) {
      Add(l.number, Severity::kWarning,
          "the line holds '*/' outside a block comment and is ignored");
    }
    // Noted before the kind is tested, since other lines than key lines can open a comment too.
    if (shape.comment_runs_on) comment_opened.push_back(l.number);
    if (shape.kind != LineKind::kKey) return;
    KeyLine key{l.number, shape.text, static_cast<std::size_t>(shape.head_end - shape.text),
                shape.comment != nullptr, KeyOf(shape.text, shape.head_end)};
    if (key.field == nullptr) {
      Add(l.number, Severity::kWarning,
          "unknown key " + Quoted(NameOf(key)) + Nearest(NameOf(key)) + "; the line is ignored");
    }
    // Unknown keys are kept with a null field, which matches no field in the later searches.
    keys.push_back(key);
  }

  void Add(std::uint32_t line, Severity severity, std::string message) {
    diagnostics.push_back({line, severity, std::move(message)});
  }

  std::vector<KeyLine> keys;
  std::vector<std::uint32_t> comment_opened;
  std::map<std::uint32_t, std::uint32_t> hidden_keys;  // by the line that opened the comment
  std::vector<Diagnostic> diagnostics;
};

void CheckComments(const textconfig::WalkEnd& end, Survey& survey) {
  for (std::uint32_t opened : survey.comment_opened) {
    // For a comment that hides no key this inserts a 0, so the count is defined for every opener.
    std::uint32_t hidden = survey.hidden_keys[opened];
    if (opened == end.unclosed_comment_from) {
      survey.Add(opened, Severity::kWarning,
                 "this block comment is never closed: it hides the rest of the file, with " +
                     std::to_string(hidden) + " line" + (hidden == 1 ? "" : "s") +
                     " that set keys");
    } else if (hidden > 0) {
      survey.Add(opened, Severity::kNote,
                 "this block comment hides " + std::to_string(hidden) + " line" +
                     (hidden == 1 ? "" : "s") + " that set keys");
    }
  }
}

void CheckEofByte(const std::string& file_name, const textconfig::WalkEnd& end, Survey& survey) {
  if (!end.eof_byte) return;
  int fd = platform::OpenForReading(file_name.c_str());
  std::int64_t size = fd == platform::kNoFile ? -1 : platform::FileSize(fd);
  if (fd != platform::kNoFile) platform::Close(fd);
  // Minus 1 for the byte itself: 20 bytes with 9 before it leave 10. A 0x1A as the last byte gives
  // 0 and a file that cannot be opened a negative number, and neither is reported.
  auto after = size - static_cast<std::int64_t>(end.bytes_before_eof_byte) - 1;
  if (after > 0) {
    survey.Add(end.eof_byte_line, Severity::kWarning,
               "a byte 0x1A ends the file here: the " + std::to_string(after) +
                   " bytes after it are ignored");
  }
}

}  // namespace

std::vector<Diagnostic> CheckConfiguration(const std::string& file_name) {
  Survey survey;
  auto end = textconfig::WalkLines(file_name.c_str(), survey);
  if (!end.opened) {
    survey.Add(0, Severity::kError,
               "cannot be read: pergolt would change nothing and report every text key");
    return survey.diagnostics;
  }
  CheckComments(end, survey);
  CheckEofByte(file_name, end, survey);

  std::string callsign;  // DigipeaterCallsign's characters when the file sets them
  bool stopped = false;  // a path value stops pergolt: it reads no key after it
  // The order of kFields matters: the alias is compared only if DigipeaterCallsign came before it,
  // and stopped silences the not-set warning just for the fields that follow.
  for (const Field& f : kFields) {
    char value[257];
    textconfig::LookupTrace trace;
    int result =
        textconfig::GetProfileText("", f.key, "", value, f.lookup_size, file_name.c_str(), &trace);
    // No line sets the key. Only a text field brings a warning; the others are passed over.
    if (trace.line_number == 0) {
      if (f.kind == FieldKind::kText && !stopped) {
        survey.Add(0, Severity::kWarning,
                   std::string(f.key) + " is not set: pergolt prints \"Error: Reading " + f.key +
                       ". Use default.\" and keeps the text");
      }
      continue;
    }
    for (const KeyLine& k : survey.keys) {
      if (k.field == &f && k.number != trace.line_number) {
        survey.Add(k.number, Severity::kWarning,
                   std::string(f.key) + " is set again: this line is ignored, line " +
                       std::to_string(trace.line_number) + " decides");
      }
    }
    auto deciding = std::find_if(survey.keys.begin(), survey.keys.end(), [&](const KeyLine& k) {
      return k.field == &f && k.number == trace.line_number;
    });
    // A line was found, yet its value did not fit, so there is no value to judge. An empty value
    // arrives as -1 instead and goes on to CheckValue as an empty string.
    if (result == 0) {
      survey.Add(trace.line_number, Severity::kWarning,
                 f.kind == FieldKind::kText
                     ? std::string("the text is longer than the ") + std::to_string(f.lookup_size) +
                           " characters " + f.key +
                           " takes: the field keeps its old text, and pergolt prints \"Error: "
                           "Reading " +
                           f.key + ". Use default.\""
                     : "the value is longer than " + std::to_string(f.lookup_size) +
                           " characters: the field keeps what it holds");
      continue;
    }
    std::string text = result == 1 ? value : "";
    if (deciding != survey.keys.end() && deciding->has_comment && result == 1) {
      survey.Add(trace.line_number,
                 f.kind == FieldKind::kText ? Severity::kWarning : Severity::kNote,
                 "the value ends where the comment starts: " + Quoted(text));
    }
    for (auto& d : CheckValue(f, text, result, trace.line_number)) {
      stopped = stopped || d.severity == Severity::kError;
      survey.diagnostics.push_back(d);
    }
    if (f.kind == FieldKind::kCallsign && std::strcmp(f.key, "DigipeaterCallsign") == 0 &&
        result == 1) {
      callsign = text;
    }
    if (f.kind == FieldKind::kAlias && result == 1 && !callsign.empty()) {
      Callsign a, c;
      a.Parse(text.c_str());
      c.Parse(callsign.c_str());
      // Only the characters count, not case or SSID: XY9Z-1 and xy9z are equal here.
      if (ascii::EqualIgnoringCase(reinterpret_cast<char*>(a.call), reinterpret_cast<char*>(c.call),
                                   kCallsignChars)) {
        survey.Add(trace.line_number, Severity::kWarning,
                   "the alias equals the callsign: pergolt warns \"Digipeater Callsign and Alias "
                   "are equal!\"");
      }
    }
  }
  auto& all = survey.diagnostics;
  std::stable_sort(all.begin(), all.end(), [](const Diagnostic& a, const Diagnostic& b) {
    std::uint32_t x = a.line == 0 ? UINT32_MAX : a.line, y = b.line == 0 ? UINT32_MAX : b.line;
    return x < y;
  });
  return all;
}

int RunCheck(const Args& args) {
  const std::string& file = args.files[0];
  if (!ConfigExists(file)) return 2;
  int status = 0;
  for (const auto& d : CheckConfiguration(file)) {
    // Indexed by Severity, so the order must follow the enum.
    static const char* const kNames[] = {"note", "warning", "error"};
    if (d.line == 0) {
      std::printf("%s: %s: %s\n", file.c_str(), kNames[static_cast<int>(d.severity)],
                  d.message.c_str());
    } else {
      std::printf("%s:%u: %s: %s\n", file.c_str(), d.line, kNames[static_cast<int>(d.severity)],
                  d.message.c_str());
    }
    if (d.severity == Severity::kError) status = 2;
    // A warning raises 0 to 1 but never lowers the 2 of an error met earlier.
    if (d.severity == Severity::kWarning && status == 0) status = 1;
  }
  return status;
}

}  // namespace companion
