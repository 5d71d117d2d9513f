#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "ascii/ascii.h"
#include "ascii/nearest.h"
#include "image/fields.h"
#include "messages/texts.h"
#include "textconfig/encoding.h"
#include "textconfig/line_reader.h"
#include "textconfig/reader.h"
#include "textconfig/walk.h"
#include "toolcore/check.h"
#include "toolcore/check_report.h"
#include "toolcore/check_runs.h"
#include "toolcore/inputs.h"
#include "toolcore/render.h"

namespace pergolt_tool {

namespace {

using image::IndexOf;
using textconfig::LineKind;

// The name a key line gives: before its "=", or its first word.
std::string NameOf(const textconfig::LineShape& shape) {
  std::string head(shape.text, shape.head_end);
  std::size_t end = head.find('=');
  if (end == std::string::npos) {
    end = 0;
    while (end < head.size() && !ascii::IsBlank(head[end])) ++end;
  }
  while (end > 0 && ascii::IsBlank(head[end - 1])) --end;
  return head.substr(0, end);
}

std::string Nearest(const std::string& name) {
  ascii::NearestName nearest(name.data(), name.size());
  for (const image::Field& f : image::kFields) nearest.Consider(f.key);
  return nearest.best() != nullptr ? std::string(" (did you mean '") + nearest.best() + "'?)" : "";
}

// The fields whose keys the line belongs to, bit i for kFields[i].
std::uint64_t KeysOf(const textconfig::LineShape& shape) {
  return shape.kind == LineKind::kKey ? image::FieldsNamedBy(shape.text, shape.head_end) : 0;
}

// The first of them in the table's order, which the line is said to set.
const image::Field* KeyOf(const textconfig::LineShape& shape) {
  std::uint64_t keys = KeysOf(shape);
  return keys == 0 ? nullptr : &image::kFields[std::countr_zero(keys)];
}

// The key that a line hidden in a block comment seems to set: the line that
// closes the comment is the comment's too, whatever stands before its "*/".
const image::Field* HiddenKeyOf(const textconfig::LineShape& shape) {
  if (shape.kind != LineKind::kIgnored) return KeyOf(shape);
  // MinGW's strstr gives a char*, which the iterator-pair constructor will
  // not pair with a const char*.
  const char* close = std::strstr(shape.text, "*/");
  std::string before(shape.text, close);
  return KeyOf(textconfig::ShapeOf(before.c_str()));
}

std::string Plural(std::size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// A block comment and the key lines it hides, until it ends.
struct Comment {
  std::uint32_t opened = 0;  // 0: none open
  bool after_value = false;  // opened behind a key's value, not at a line's start
  std::size_t hidden_lines = 0;
  std::vector<const image::Field*> hidden_keys;  // each once, in file order
};

// Walks the file once, reporting each line's diagnostics as it meets them;
// what it keeps is bounded by the number of keys, not of lines.
struct Walk : textconfig::LineVisitor {
  Walk(std::string_view bytes, const Runs& runs, bool reveal, DiagnosticSink& sink,
       textconfig::LineVisitor* also)
      : bytes_(bytes), runs_(runs), reveal_(reveal), sink_(sink), also_(also) {}

  void Visit(const textconfig::WalkedLine& l) override {
    if (also_ != nullptr) also_->Visit(l);
    if (l.comment_from != 0) {
      if (const image::Field* f = HiddenKeyOf(l.shape); f != nullptr) {
        ++comment_.hidden_lines;
        if (std::find(comment_.hidden_keys.begin(), comment_.hidden_keys.end(), f) ==
            comment_.hidden_keys.end()) {
          comment_.hidden_keys.push_back(f);
        }
      }
      return;
    }
    EndComment(false);
    const auto& shape = l.shape;
    if (!l.continued) {
      CheckZeroBytes(l.number);
      const image::Field* f = KeyOf(shape);
      secret_line_ = f != nullptr && f->secret && !reveal_;
    } else {
      ContinuedLine(l);
    }
    if (shape.kind == LineKind::kIgnored) {
      Add(l.number, Severity::kWarning,
          "the line holds '*/' outside a block comment and is ignored");
    }
    if (shape.kind == LineKind::kKey) KeyLine(l);
    if (shape.comment_runs_on) {
      comment_ = Comment();
      comment_.opened = l.number;
      comment_.after_value = shape.kind != LineKind::kBlockComment;
    }
  }

  void Finish(const textconfig::WalkEnd& end, bool after_mark) {
    EndComment(end.unclosed_comment_from != 0);
    if (end.eof_byte) {
      auto after = bytes_.size() - end.bytes_before_eof_byte - 1;
      if (after > 0) {
        Add(end.eof_byte_line, Severity::kWarning,
            "a byte 0x1A ends the file here: the " + std::to_string(after) +
                " bytes after it are ignored");
      }
    }
    if (after_mark)
      Add(0, Severity::kNote, "the file starts with a UTF-8 byte-order mark: pergolt skips it");
    for (const image::Field& f : image::kFields) {
      const Observed& o = runs_.keys[IndexOf(f)];
      // Kept without any line that set it; a line too long for it speaks
      // for itself.
      if (!o.kept_default || o.line != 0) continue;
      Add(0, Severity::kNote,
          std::string(f.key) + " is not set: the image keeps its " + f.words.label, &f);
    }
  }

 private:
  void Add(std::uint32_t line, Severity severity, const std::string& message,
           const image::Field* field = nullptr) {
    Emit({line, severity, message, field, {}});
  }

  void Emit(Diagnostic d) {
    if (d.field != nullptr) d.stored = runs_.StoredIn(*d.field, reveal_);
    sink_.Report(d);
  }

  void ContinuedLine(const textconfig::WalkedLine& l) {
    const auto& shape = l.shape;
    std::string becomes = shape.kind == LineKind::kEmpty     ? "nothing"
                          : shape.kind == LineKind::kKey     ? "a key line"
                          : shape.kind == LineKind::kIgnored ? "an ignored line"
                                                             : "a comment";
    const image::Field* f = KeyOf(shape);
    if (f != nullptr) becomes = std::string("a line that sets ") + f->key;
    Add(l.number, Severity::kWarning,
        "the line is longer than " + std::to_string(textconfig::kLineBufferSize - 1) +
            " characters: from character " + std::to_string(textconfig::kLineBufferSize) +
            " on it is read as a line of its own, " + becomes + ": " +
            (secret_line_ ? std::string(kMasked) : Quoted(shape.text)),
        secret_line_ ? nullptr : f);
  }

  void KeyLine(const textconfig::WalkedLine& l) {
    const auto& shape = l.shape;
    const image::Field* key = KeyOf(shape);
    if (key == nullptr) {
      // The rest of a password line is the password's, known key or not.
      std::string name = NameOf(shape);
      std::string shown = secret_line_ ? std::string(kMasked) : Quoted(name) + Nearest(name);
      Add(l.number, Severity::kWarning, "unknown key " + shown + "; the line is ignored");
      return;
    }
    bool decided = false;
    // In the table's order, as the merge reads them.
    for (std::uint64_t keys = KeysOf(shape); keys != 0; keys &= keys - 1) {
      const image::Field& f = image::kFields[std::countr_zero(keys)];
      const Observed& o = runs_.keys[IndexOf(f)];
      if (!o.seen || o.line != l.number || reported_[IndexOf(f)]) continue;
      reported_[IndexOf(f)] = true;
      decided = decided || &f == key;
      // What the rest of a password line sets is told without its value:
      // the long-line warning names the key.
      if (!(l.continued && secret_line_)) Decides(f, o, shape, l.number);
    }
    if (decided) return;
    const Observed& o = runs_.keys[IndexOf(*key)];
    if (!o.seen) {
      if (!not_applied_[IndexOf(*key)]) {
        not_applied_[IndexOf(*key)] = true;
        const Observed& stop = runs_.keys[IndexOf(*runs_.stopped_at)];
        Add(l.number, Severity::kNote,
            std::string(key->key) + " will not be applied: pergolt stops at " +
                runs_.stopped_at->key + " on line " + std::to_string(stop.line),
            key);
      }
    } else if (o.line != 0 && o.line < l.number) {
      Add(l.number, Severity::kWarning,
          std::string(key->key) + " is set again: this line is ignored, line " +
              std::to_string(o.line) + " decides",
          key);
    }
  }

  void Decides(const image::Field& f, const Observed& o, const textconfig::LineShape& shape,
               std::uint32_t line) {
    bool masked = f.secret && !reveal_;
    std::string shown = masked ? std::string(kMasked) : Quoted(o.value);
    const char* after_key = shape.text + std::strlen(f.key);
    if (o.result != textconfig::kNoValue && *after_key != '\0' && *after_key != '=' &&
        !ascii::IsBlank(*after_key)) {
      Add(line, Severity::kWarning,
          std::string("the key name runs into its value: pergolt sets ") + f.key + " to " + shown,
          &f);
    }
    if (shape.comment != nullptr && o.result == textconfig::kValueCopied) {
      Add(line, f.kind == image::FieldKind::kText ? Severity::kWarning : Severity::kNote,
          "the value ends where the comment starts: " + shown, &f);
    }
    for (const auto& d : CheckValue(f, o, reveal_)) Emit(d);
    if (&f == &image::kFields[image::kAliasField] && runs_.alias_warning &&
        o.result == textconfig::kValueCopied) {
      Add(line, Severity::kWarning,
          "the alias equals the callsign: pergolt warns " + QuotedText(messages::kCallEqualsAlias),
          &f);
    }
  }

  void EndComment(bool unclosed) {
    if (comment_.opened == 0) return;
    std::string keys;
    for (const image::Field* f : comment_.hidden_keys)
      keys += (keys.empty() ? "" : ", ") + std::string(f->key);
    std::string lines = Plural(comment_.hidden_lines, "line");
    if (unclosed) {
      Add(comment_.opened, Severity::kWarning,
          "this block comment is never closed: it hides the rest of the file, with " + lines +
              " that set keys" + (keys.empty() ? "" : " (" + keys + ")"));
    } else if (comment_.after_value && comment_.hidden_lines > 0) {
      Add(comment_.opened, Severity::kWarning,
          "the '/*' after the value opens a block comment that hides " + lines + " that set " +
              keys);
    } else if (comment_.hidden_lines > 0) {
      Add(comment_.opened, Severity::kNote,
          "this block comment hides " + lines + " that set keys (" + keys + ")");
    }
    comment_ = Comment();
  }

  // Physical line `number`'s bytes, found by counting line feeds from the
  // last line looked at: one pass over the file in all.
  void CheckZeroBytes(std::uint32_t number) {
    while (scan_line_ < number && scan_at_ < bytes_.size()) {
      const void* feed = std::memchr(bytes_.data() + scan_at_, '\n', bytes_.size() - scan_at_);
      scan_at_ =
          feed == nullptr ? bytes_.size() : static_cast<const char*>(feed) - bytes_.data() + 1;
      ++scan_line_;
    }
    if (scan_line_ != number) return;
    std::size_t begin = scan_at_;
    const void* feed = std::memchr(bytes_.data() + begin, '\n', bytes_.size() - begin);
    std::size_t end =
        feed == nullptr ? bytes_.size() : static_cast<const char*>(feed) - bytes_.data();
    const void* zero = std::memchr(bytes_.data() + begin, '\0', end - begin);
    if (zero == nullptr) return;
    auto at = static_cast<std::size_t>(static_cast<const char*>(zero) - bytes_.data());
    Add(number, Severity::kWarning,
        "a zero byte at character " + std::to_string(at - begin + 1) +
            " ends the line for pergolt: the " + Plural(end - at - 1, "byte") +
            " after it are lost");
  }

  std::string_view bytes_;
  const Runs& runs_;
  bool reveal_;
  DiagnosticSink& sink_;
  textconfig::LineVisitor* also_;
  Comment comment_;
  bool secret_line_ = false;
  bool reported_[image::kFieldCount] = {};
  bool not_applied_[image::kFieldCount] = {};
  std::uint32_t scan_line_ = 1;  // the physical line that starts at scan_at_
  std::size_t scan_at_ = 0;
};

// Why check reads no further than the encoding, or null.
const char* Utf16Refusal(textconfig::Encoding encoding, const std::string& bytes) {
  if (encoding == textconfig::Encoding::kUtf16) {
    return "the file is UTF-16: pergolt refuses it and writes nothing; save it as plain text "
           "(UTF-8 or ANSI)";
  }
  if (textconfig::LooksLikeUtf16WithoutMark(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            bytes.size())) {
    return "the file is UTF-16 without a byte-order mark: pergolt reads each line only up to its "
           "first zero byte and sets no key of it; save it as plain text (UTF-8 or ANSI)";
  }
  return nullptr;
}

}  // namespace

void CheckConfiguration(const std::string& bytes, bool reveal_secrets, DiagnosticSink& sink,
                        textconfig::LineVisitor* also) {
  auto source = textconfig::Source::Memory(bytes.data(), bytes.size());
  auto encoding =
      textconfig::EncodingOf(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  if (const char* refusal = Utf16Refusal(encoding, bytes); refusal != nullptr) {
    if (also != nullptr) textconfig::WalkLines(source, *also);
    sink.Report({0, Severity::kError, refusal, nullptr, {}});
    return;
  }
  // The reader passes over the mark itself, as it does for pergolt; the
  // walk's own scan of the lines starts behind it.
  auto text = std::string_view(bytes).substr(textconfig::MarkSizeOf(encoding));
  Runs runs(source);
  Walk walk(text, runs, reveal_secrets, sink, also);
  walk.Finish(textconfig::WalkLines(source, walk), encoding == textconfig::Encoding::kUtf8Bom);
}

std::string NearestKeyHint(const std::string& name) { return Nearest(name); }

bool IsUnsetTextNote(Severity severity, std::uint32_t line, const image::Field* field) {
  return severity == Severity::kNote && line == 0 && field != nullptr;
}

}  // namespace pergolt_tool
