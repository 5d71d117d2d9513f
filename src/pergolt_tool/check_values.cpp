// What one value seems to say, set against what the merge was seen to store
// for it. Every "pergolt stores" below is read from the observed bytes; the
// codec is asked only where it divides a text.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ascii/ascii.h"
#include "callsign/callsign.h"
#include "callsign/path_list.h"
#include "image/fields.h"
#include "messages/texts.h"
#include "pergolt_tool/check.h"
#include "pergolt_tool/render.h"
#include "textconfig/reader.h"

namespace pergolt_tool {
namespace {

using textconfig::kNoValue;
using textconfig::kValueCopied;

// The record that a callsign or alias field's bytes hold, every bit of the
// SSID byte included; the alias's width leaves it none.
callsign::Callsign RecordIn(const std::string& field) {
  // The copy is bounded by the shorter of the two sizes: a field narrower than the record does not
  // read past its string, and a wider one does not write past the record.
  callsign::Callsign record;
  std::memcpy(&record, field.data(), std::min(field.size(), sizeof record));
  return record;
}

callsign::PathList ListIn(const std::string& field) {
  callsign::PathList list;
  std::memcpy(&list, field.data(), std::min(field.size(), sizeof list));
  return list;
}

// A block that holds `bytes` in the field, to read them as the field's kind.
image::ConfigBlock BlockWith(const image::Field& f, const std::string& bytes) {
  // Only this field's bytes are copied in, so the block is good for reading `f` and nothing else.
  // `bytes` must hold at least f.width characters, since the copy takes that many without looking
  // at its size.
  image::ConfigBlock block;
  std::memcpy(block.bytes + f.offset, bytes.data(), f.width);
  return block;
}

// A text of blanks alone comes out empty: the first loop runs `begin` up to `end`, and the second
// then has nothing to take. Callers use that to ask whether anything but blanks is left.
std::string TrimBlanks(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && ascii::IsBlank(text[begin])) ++begin;
  while (end > begin && ascii::IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// "007" becomes "7" and "000" becomes "0", the form that std::to_string gives, so that texts can
// be compared. An empty text also gives "0", which is why both callers rule out missing digits
// first.
std::string WithoutLeadingZeros(const std::string& digits) {
  std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

bool IsCallChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Gathers the diagnostics for one value, each stamped with the same line and key. CheckValue fills
// it as an aggregate, so the order of the three data members matters. The diagnostics carry the
// `key` pointer on, so the field must outlive them.
struct Checker {
  std::uint32_t line;
  const image::Field* key;
  std::vector<Diagnostic> out;
  void Add(Severity s, const std::string& message) { out.push_back({line, s, message, key, {}}); }
  void Warn(const std::string& message) { Add(Severity::kWarning, message); }
  void Note(const std::string& message) { Add(Severity::kNote, message); }

  enum Role { kCallsignKey, kAliasKey, kPathEntry };

  // One callsign: a key's whole value or an entry of a list, with the record
  // each run stored for it; `where` names it in messages.
  void Call(const char* text, const callsign::Callsign& zeros, const callsign::Callsign& ones,
            Role role, const std::string& where, const callsign::Callsign* entry_before) {
    // False for an alias, which keeps `refused` false as well: its record has no SSID byte to
    // judge by.
    bool with_ssid = role != kAliasKey;
    callsign::CallsignText parts = callsign::SplitCallsignText(text);
    // The number that the SSID text reads as; a stored SSID that differs
    // from it, or that is the image's own, tells that the codec refused it.
    std::int32_t read_as = parts.ssid != nullptr ? ascii::ParseDecimal(parts.ssid) : 0;
    // With "-3" in the text, both runs must have stored 3 for the SSID to count as taken. Runs
    // that differ show a byte left over from before the merge; runs that agree on another number
    // show one put there in place of the text's.
    bool refused = with_ssid && parts.ssid != nullptr &&
                   (zeros.ssid != ones.ssid || zeros.SsidNumber() != read_as);
    // Joined step by step: GCC 12 at -O3 takes "'" + std::string for an
    // overlapping copy.
    std::string chars(1, '\'');
    chars += Escaped(Characters(zeros.call));
    chars += '\'';
    // The ending shared by the warnings below. A refused SSID in a list is described by the byte
    // found there, as the entry before's if the two are equal; the first entry has none before it
    // and gets the hex form.
    std::string stored =
        !with_ssid ? chars
        : refused
            ? chars + (role == kPathEntry
                           ? (entry_before != nullptr && entry_before->ssid == zeros.ssid
                                  ? " with the SSID of the entry before"
                                  : " with SSID byte " + Hex(zeros.ssid))
                           : " with the SSID it had, its SSID byte cut to the SSID bits (0xFF "
                             "becomes " +
                                 Hex(ones.ssid) + ")")
            : chars + " with SSID " + std::to_string(zeros.SsidNumber());

    // Length is judged first and alone: a callsign that is too long gets this one warning, and its
    // characters and SSID are not gone into.
    if (parts.length > callsign::kCallsignChars) {
      Warn(where + Quoted(std::string(text, parts.length)) +
           " is longer than six characters: pergolt stores " + stored);
      return;
    }
    std::string taken = Characters(zeros.call);
    // Quotes get their own wording, as they come from quoting a value that needs none. Neither
    // branch returns, so a bad SSID can still add a second warning.
    if (taken.find('"') != std::string::npos) {
      Warn(where + "the quote becomes part of the callsign: pergolt stores " + stored);
    } else {
      // Judged on the stored characters, not the written ones. One warning covers them all, hence
      // the break.
      for (char c : taken) {
        if (IsCallChar(c)) continue;
        Warn(where + "characters other than A to Z and 0 to 9: pergolt stores " + stored);
        break;
      }
    }
    const char* rest = text + parts.taken;
    if (parts.ssid == nullptr) {
      if (!TrimBlanks(rest).empty()) {
        Warn(where + "a blank ends the callsign: pergolt stores " + stored + " and ignores " +
             Quoted(rest));
      }
      return;
    }
    if (role == kAliasKey) {
      Warn(where + "the alias has no SSID: " + Quoted(rest) + " is dropped");
      return;
    }
    std::string ssid_text = parts.ssid;
    // This must come before the tests on digits. Past it, both runs agree and the stored number
    // equals `read_as`, so a difference between the written digits and `number` can only come from
    // the conversion.
    if (refused) {
      Warn(where + "SSID " + std::to_string(read_as) + " is outside 0 to " +
           std::to_string(callsign::kMaxSsid) + ": pergolt stores " + stored);
      return;
    }
    std::string seen = TrimBlanks(ssid_text);
    // The digits that the conversion takes; a sign before them, which it
    // also takes, is no way to write an SSID.
    ascii::DecimalSpan span = ascii::ScanDecimal(seen.c_str());
    // A count from the start of `seen`, which the trim above makes possible. "3x" gives 1, while
    // "+3" gives 0 and is reported as no number although it converts.
    std::size_t digits = span.digits == span.begin ? span.end : 0;
    std::string number = std::to_string(zeros.SsidNumber());
    if (digits == 0) {
      Warn(where + "the SSID " + Quoted(ssid_text) + " is not a number: pergolt stores " + stored);
    } else if (WithoutLeadingZeros(seen.substr(0, digits)) != number) {
      Warn(where + "SSID " + seen.substr(0, digits) + " wraps around: pergolt stores " + stored);
    } else if (digits < seen.size()) {
      Warn(where + "text after the SSID: pergolt stores " + stored + " and ignores " +
           Quoted(seen.substr(digits)));
    }
  }

  // Walks the written entries in step with the stored ones, so entry i of the text is held against
  // slot i of both runs. Blank entries take a slot; places that NextPathField skips do not.
  void Path(const Observed& o) {
    const callsign::PathList zeros = ListIn(o.zeros), ones = ListIn(o.ones);
    const char* cursor = o.value.c_str();
    callsign::PathField field;
    std::size_t count = 0;
    bool passed_over = false;
    const char* last_end = nullptr;
    callsign::Callsign before;
    std::string ninth;
    while (callsign::NextPathField(cursor, field)) {
      // An entry normally begins one past the comma that ended the last one. In "A,,B" the first
      // ends at 1 and the next begins at 3, beyond 2, so a place was skipped.
      if (last_end != nullptr && field.begin > last_end + 1) passed_over = true;
      last_end = field.end;
      std::size_t i = count++;
      if (i == callsign::kPathEntries) ninth = std::string(field.text, field.end);
      // Entries past the list's end have no stored slot to compare, but the loop goes on to count
      // them for the warning below.
      if (i >= callsign::kPathEntries) continue;
      std::string where = "entry " + std::to_string(i + 1) + ": ";
      std::string entry(field.text, field.end);
      if (entry.empty()) {
        Warn(where + (i == 0 ? "a blank entry first leaves the list empty"
                             : "a blank entry repeats the entry before"));
      } else {
        Call(entry.c_str(), zeros.entries[i], ones.entries[i], kPathEntry, where,
             i > 0 ? &before : nullptr);
      }
      // Taken from the stored record, after blank entries too, because a refused SSID is compared
      // with what the slot before really holds.
      before = zeros.entries[i];
    }
    if (count > callsign::kPathEntries) {
      Warn(std::to_string(count) + " callsigns: those after the eighth (from " + Quoted(ninth) +
           ") are ignored");
    }
    if (passed_over) Note("empty places between commas are passed over");
  }

  void Number(const image::Field& f, const Observed& o) {
    std::string stored = FieldValue(f, BlockWith(f, o.zeros));
    if (o.result != kValueCopied) {
      Warn("empty value: pergolt stores " + stored);
      return;
    }
    const char* value = o.value.c_str();
    ascii::DecimalSpan span = ascii::ScanDecimal(value);
    std::string digits(value + span.digits, value + span.end);
    // Nothing but the sign and digits that the conversion takes, between
    // blanks.
    bool written_as_number = !digits.empty() && TrimBlanks(value + span.end).empty();
    bool negative = value[span.begin] == '-';
    // Silent when the written digits are the stored number: "030" matches 30. A minus sign passes
    // only with zero, so "-5" is reported even if 5 was stored.
    if (written_as_number && WithoutLeadingZeros(digits) == stored && (!negative || stored == "0"))
      return;
    Warn(Quoted(o.value) +
         (written_as_number ? " is outside " + NumberRange(f)
                            : std::string(" is not a plain decimal number")) +
         ": pergolt stores " + stored);
  }
};

}  // namespace

// Turns one observed value into its diagnostics, or an empty list when there is nothing to say. A
// value that was not taken is dealt with first, because the field then tells nothing about the
// text; the rest goes by the field's kind.
std::vector<Diagnostic> CheckValue(const image::Field& f, const Observed& o, bool reveal_secrets) {
  Checker c{o.line, &f, {}};
  bool masked = f.secret && !reveal_secrets;
  std::string shown = masked ? std::string(kMasked) : Quoted(o.value);
  if (o.result == kNoValue) {
    c.Warn(o.kept_default ? std::string("the text is longer than the ") +
                                std::to_string(f.lookup_size) + " characters " + f.key +
                                " takes: the field keeps its old text, and pergolt prints " +
                                QuotedError(messages::kUseDefault, f.key)
                          : "the value is longer than " + std::to_string(f.lookup_size) +
                                " characters: the field keeps what it holds");
    return c.out;
  }
  switch (f.kind) {
    case image::FieldKind::kCallsign:
      if (o.result == kValueCopied) {
        c.Call(o.value.c_str(), RecordIn(o.zeros), RecordIn(o.ones), Checker::kCallsignKey, "",
               nullptr);
      } else {
        callsign::Callsign ones = RecordIn(o.ones);
        c.Warn(
            "empty value: pergolt keeps the callsign's characters with the SSID it had, its SSID "
            "byte cut to the SSID bits (0xFF becomes " +
            Hex(ones.ssid) + ")");
      }
      break;
    case image::FieldKind::kAlias:
      if (o.result == kValueCopied) {
        c.Call(o.value.c_str(), RecordIn(o.zeros), RecordIn(o.ones), Checker::kAliasKey, "",
               nullptr);
      } else {
        // Equal runs mean that the characters do not depend on what the image held, so they can be
        // quoted. Otherwise only the key they come from is named.
        bool known = o.zeros == o.ones;
        c.Warn(std::string("empty alias: pergolt gives the alias ") +
               image::kFields[image::kCallsignField].key + "'s characters" +
               (known ? " (" + Quoted(Characters(RecordIn(o.zeros).call)) + ")" : "") +
               ", and then warns that they are equal");
      }
      break;
    case image::FieldKind::kPath:
      // Tested before the result, since a stop outranks whatever was stored. It is the one finding
      // here raised as an error, as the whole run then writes nothing.
      if (o.stops) {
        c.Add(Severity::kError, "the value " + shown +
                                    " holds no callsign: pergolt stops here with " +
                                    QuotedErrorLead(messages::kPathWithoutEntry) +
                                    " and writes nothing; no key after it is applied");
      } else if (o.result == kValueCopied) {
        c.Path(o);
      }
      break;
    case image::FieldKind::kNumber8:
    case image::FieldKind::kNumber16:
      c.Number(f, o);
      break;
    case image::FieldKind::kText: {
      std::string stored = FieldValue(f, BlockWith(f, o.zeros));
      // Looks for quotes in the stored text, so one that did not reach the field is not reported.
      // For a secret field the note still appears, with the text masked.
      if (o.result == kValueCopied && stored.find('"') != std::string::npos) {
        c.Note("the quotes are part of the text: pergolt stores " +
               (masked ? std::string(kMasked) : Quoted(stored)));
      }
      break;
    }
  }
  return c.out;
}

}  // namespace pergolt_tool
