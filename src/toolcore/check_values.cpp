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
#include "textconfig/reader.h"
#include "toolcore/check.h"
#include "toolcore/render.h"
#include "toolcore/texts.h"

namespace pergolt_tool {
namespace {

using textconfig::kNoValue;
using textconfig::kValueCopied;

// The record that a callsign or alias field's bytes hold, every bit of the
// SSID byte included; the alias's width leaves it none.
callsign::Callsign RecordIn(const std::string& field) {
  // A field shorter than the record leaves the rest of it as the default constructor made it, and
  // a longer one is cut. The copy therefore runs past neither end.
  callsign::Callsign record;
  std::memcpy(&record, field.data(), std::min(field.size(), sizeof record));
  return record;
}

// The same bounded copy as RecordIn, for the list: entries beyond the field's bytes keep their
// default state.
callsign::PathList ListIn(const std::string& field) {
  callsign::PathList list;
  std::memcpy(&list, field.data(), std::min(field.size(), sizeof list));
  return list;
}

// A block that holds `bytes` in the field, to read them as the field's kind.
image::ConfigBlock BlockWith(const image::Field& f, const std::string& bytes) {
  image::ConfigBlock block;
  // The count is the field's width, not the string's size, so `bytes` must hold at least f.width
  // bytes. The rest of the block keeps its default contents, which is enough as long as only this
  // field is read back.
  std::memcpy(block.bytes + f.offset, bytes.data(), f.width);
  return block;
}

// A text of nothing but blanks gives an empty string, since `begin` reaches `end` and the second
// loop never runs. Callers use that to ask whether anything but blanks is left.
std::string TrimBlanks(const std::string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && ascii::IsBlank(text[begin])) ++begin;
  while (end > begin && ascii::IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

// "007" gives "7" and "000" gives "0", the form that std::to_string writes. An empty text gives
// "0" as well, so callers must first make sure that there are digits.
std::string WithoutLeadingZeros(const std::string& digits) {
  std::size_t first = digits.find_first_not_of('0');
  return first == std::string::npos ? "0" : digits.substr(first);
}

bool IsCallChar(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Gathers the findings on one key's value. Each of them carries the same line and key, and they
// stay in `out` in the order in which they were added until CheckValue returns them.
struct Checker {
  std::uint32_t line;
  const image::Field* key;
  std::vector<Diagnostic> out;
  void Add(Severity s, const std::string& message) { out.push_back({line, s, message, key, {}}); }
  void Warn(const std::string& message) { Add(Severity::kWarning, message); }
  void Note(const std::string& message) { Add(Severity::kNote, message); }

  enum Role { kCallsignKey, kAliasKey, kPathEntry };

  // One callsign as written and as each run stored it: a key's whole value
  // or an entry of a list; `where` names it in messages.
  struct Seen {
    const char* text;
    callsign::CallsignText parts;
    callsign::Callsign zeros, ones;
    Role role;
    std::string where;
    // Null for a value that is not a list entry and for the first entry of a list, which has none
    // before it.
    const callsign::Callsign* entry_before;
    std::int32_t read_as;  // the number that the SSID text reads as
    bool refused;          // the codec kept an SSID rather than take it
    std::string stored;    // what pergolt stores, in words
  };

  // A stored SSID that differs from what its text reads as, or that is the
  // image's own, tells that the codec refused it.
  static Seen See(const char* text, const callsign::Callsign& zeros, const callsign::Callsign& ones,
                  Role role, const std::string& where, const callsign::Callsign* entry_before) {
    // Built in steps, since each needs the one before: the SSID text must be split off to be read
    // as a number, `refused` compares that number with the stored one, and SsidStored chooses its
    // words by `refused`. Without SSID text `read_as` stays 0 and nothing counts as refused.
    Seen c{
        text, callsign::SplitCallsignText(text), zeros, ones, role, where, entry_before, 0, false,
        ""};
    if (c.parts.ssid != nullptr) c.read_as = ascii::ParseDecimal(c.parts.ssid);
    c.refused = role != kAliasKey && c.parts.ssid != nullptr &&
                (zeros.ssid != ones.ssid || zeros.SsidNumber() != c.read_as);
    // The characters are taken from the run over zeros alone; only the SSID is compared between
    // the two runs.
    c.stored = Quoted(Characters(zeros.call)) + SsidStored(c);
    return c;
  }

  // The wording depends on who left the SSID there. For a refused SSID of a key it is the image's
  // own, so no one number can be told; the run that began with 0xFF in that byte shows which bits
  // survive.
  static std::string SsidStored(const Seen& c) {
    if (c.role == kAliasKey) return "";
    if (!c.refused) return " with SSID " + std::to_string(c.zeros.SsidNumber());
    if (c.role != kPathEntry) {
      return " with the SSID it had, its SSID byte cut to the SSID bits (0xFF becomes " +
             Hex(c.ones.ssid) + ")";
    }
    // Entries are compared within the run over zeros. If the SSID bytes are equal the message
    // points to the entry before, otherwise it gives the byte itself.
    bool as_before = c.entry_before != nullptr && c.entry_before->ssid == c.zeros.ssid;
    return as_before ? " with the SSID of the entry before"
                     : " with SSID byte " + Hex(c.zeros.ssid);
  }

  void Call(const char* text, const callsign::Callsign& zeros, const callsign::Callsign& ones,
            Role role, const std::string& where, const callsign::Callsign* entry_before) {
    // A callsign that is too long gets this one warning and no other. Otherwise its characters and
    // what follows them are judged apart, so one value can draw two warnings.
    Seen c = See(text, zeros, ones, role, where, entry_before);
    if (c.parts.length > callsign::kCallsignChars) {
      char six[image::kLimitTextSize];
      Warn(where + Quoted(std::string(text, c.parts.length)) + " is longer than " +
           image::CountWord(callsign::kCallsignChars, six) + " characters: pergolt stores " +
           c.stored);
      return;
    }
    CallCharacters(c);
    // What the codec did not take as callsign begins here. Without an SSID, blanks alone at the
    // end are passed over silently, while anything else is quoted as ignored.
    const char* rest = text + c.parts.taken;
    if (c.parts.ssid == nullptr) {
      if (!TrimBlanks(rest).empty()) {
        Warn(where + "a blank ends the callsign: pergolt stores " + c.stored + " and ignores " +
             Quoted(rest));
      }
    } else if (role == kAliasKey) {
      Warn(where + "the alias has no SSID: " + Quoted(rest) + " is dropped");
    } else if (c.refused) {
      // Both numbers matter here: `read_as` is what the text asks for, and `stored` tells what is
      // there instead.
      Warn(where + "SSID " + std::to_string(c.read_as) + " is outside 0 to " +
           std::to_string(callsign::kMaxSsid) + ": pergolt stores " + c.stored);
    } else {
      SsidText(c);
    }
  }

  void CallCharacters(const Seen& c) {
    // Judged by the characters stored, not those written, so a character that the codec turns into
    // an accepted one draws no warning. The quote is asked for first because it would fail
    // IsCallChar too and has a message of its own.
    std::string taken = Characters(c.zeros.call);
    if (taken.find('"') != std::string::npos) {
      Warn(c.where + "the quote becomes part of the callsign: pergolt stores " + c.stored);
    } else if (!std::all_of(taken.begin(), taken.end(), IsCallChar)) {
      Warn(c.where + "characters other than A to Z and 0 to 9: pergolt stores " + c.stored);
    }
  }

  // An SSID that the codec took: whether its text says the number stored.
  void SsidText(const Seen& c) {
    // Call comes here only when there is SSID text; a null pointer must not reach this string.
    std::string ssid_text = c.parts.ssid;
    std::string seen = TrimBlanks(ssid_text);
    // The digits that the conversion takes; a sign before them, which it
    // also takes, is no way to write an SSID.
    ascii::DecimalSpan span = ascii::ScanDecimal(seen.c_str());
    // With a sign the digits begin after span.begin, the count becomes 0, and the text is reported
    // as no number. Without one, `span.end` is the count, since the blanks in front are already
    // trimmed: "5x" gives 1.
    std::size_t digits = span.digits == span.begin ? span.end : 0;
    std::string number = std::to_string(c.zeros.SsidNumber());
    // The order of the tests matters. The digits are compared as text because a number that
    // wrapped in the conversion equals the stored one: if 4294967301 is read as 5, "4294967301"
    // still differs from "5". Then "5x" is caught by its length, and "05" passes without a word.
    if (digits == 0) {
      Warn(c.where + "the SSID " + Quoted(ssid_text) + " is not a number: pergolt stores " +
           c.stored);
    } else if (WithoutLeadingZeros(seen.substr(0, digits)) != number) {
      Warn(c.where + "SSID " + seen.substr(0, digits) + " wraps around: pergolt stores " +
           c.stored);
    } else if (digits < seen.size()) {
      Warn(c.where + "text after the SSID: pergolt stores " + c.stored + " and ignores " +
           Quoted(seen.substr(digits)));
    }
  }

  // Walks the written list beside the stored one, entry by entry, with the same splitter for
  // places that the codec offers. The pointers in `field` and `last_end` point into o.value, which
  // must stay unchanged during the walk.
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
      // A field ends at its comma, so the next normally begins one past it. In "A,,B" the first
      // ends at 1 and the next begins at 3, more than 2, so a place was empty.
      if (last_end != nullptr && field.begin > last_end + 1) passed_over = true;
      last_end = field.end;
      // Entries past the capacity are still counted for the message, and the first of them is kept
      // to be quoted. They must not reach the code below, which would index beyond the stored
      // entries.
      std::size_t i = count++;
      if (i == callsign::kPathEntries) ninth = std::string(field.text, field.end);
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
      // Kept for blank entries too, so that a refused SSID in the next entry is compared with what
      // was really stored before it.
      before = zeros.entries[i];
    }
    if (count > callsign::kPathEntries) {
      char eighth[image::kLimitTextSize];
      Warn(std::to_string(count) + " callsigns: those after the " +
           image::OrdinalWord(callsign::kPathEntries, eighth) + " (from " + Quoted(ninth) +
           ") are ignored");
    }
    if (passed_over) Note("empty places between commas are passed over");
  }

  void Number(const image::Field& f, const Observed& o) {
    // The bytes are turned into text by the same FieldValue that shows a field elsewhere, so the
    // comparison below is between two decimal texts.
    std::string stored = FieldValue(f, BlockWith(f, o.zeros));
    // CheckValue has already dealt with kNoValue, so a result other than kValueCopied is reported
    // as an empty value.
    if (o.result != kValueCopied) {
      Warn("empty value: pergolt stores " + stored);
      return;
    }
    if (NumberStoredAsWritten(o.value, stored)) return;
    const char* value = o.value.c_str();
    ascii::DecimalSpan span = ascii::ScanDecimal(value);
    // Chooses the reason. "300" for a field of 8 bits is digits and nothing else, so it is outside
    // the range; "12x" has text behind the digits and is no plain number.
    bool written_as_number = span.digits != span.end && TrimBlanks(value + span.end).empty();
    Warn(Quoted(o.value) +
         (written_as_number ? " is outside " + NumberRange(f)
                            : std::string(" is not a plain decimal number")) +
         ": pergolt stores " + stored);
  }
  // A value longer than the key takes: nothing of it is stored.
  void TooLong(const image::Field& f, const Observed& o) {
    // Nothing was stored, so there are no bytes to compare; `kept_default` decides which of the
    // two consequences is told.
    std::string size = std::to_string(f.lookup_size);
    Warn(o.kept_default
             ? "the text is longer than the " + size + " bytes " + f.key +
                   " takes: the image keeps its " + f.words.label
             : "the value is longer than " + size + " characters: the field keeps what it holds");
  }

  void CallsignKey(const Observed& o) {
    if (o.result == kValueCopied) {
      Call(o.value.c_str(), RecordIn(o.zeros), RecordIn(o.ones), kCallsignKey, "", nullptr);
      return;
    }
    Warn(
        "empty value: pergolt keeps the callsign's characters with the SSID it had, its SSID "
        "byte cut to the SSID bits (0xFF becomes " +
        Hex(RecordIn(o.ones).ssid) + ")");
  }

  void AliasKey(const Observed& o) {
    if (o.result == kValueCopied) {
      Call(o.value.c_str(), RecordIn(o.zeros), RecordIn(o.ones), kAliasKey, "", nullptr);
      return;
    }
    // The runs agree only if the configuration itself settled the characters. If they differ, the
    // characters come from the image and cannot be quoted.
    bool known = o.zeros == o.ones;
    Warn(std::string("empty alias: pergolt gives the alias ") +
         image::kFields[image::kCallsignField].key + "'s characters" +
         (known ? " (" + Quoted(Characters(RecordIn(o.zeros).call)) + ")" : "") +
         ", and then warns that they are equal");
  }

  void PathKey(const Observed& o, const std::string& shown) {
    // A stop is asked for before the result, since it ends the whole merge and is an error, not a
    // warning. A value that neither stops nor was copied draws nothing here.
    if (o.stops) {
      Add(Severity::kError, "the value " + shown + texts::kHoldsNoCallsign +
                                ": pergolt stops here with " +
                                QuotedErrorLead(messages::kPathWithoutEntry) +
                                " and writes nothing; no key after it is applied");
    } else if (o.result == kValueCopied) {
      Path(o);
    }
  }

  void TextKey(const image::Field& f, const Observed& o, bool masked) {
    // The quote is looked for in the stored text, not the written one. The note is given for a
    // masked secret too, with the mask in place of the text.
    std::string stored = FieldValue(f, BlockWith(f, o.zeros));
    if (o.result == kValueCopied && stored.find('"') != std::string::npos) {
      Note("the quotes are part of the text: pergolt stores " +
           (masked ? std::string(kMasked) : Quoted(stored)));
    }
  }
};

}  // namespace

// " 007 " against "7" is true and so is "-0" against "0"; "300" against "44" is false, and "12x"
// fails for the text behind its digits.
bool NumberStoredAsWritten(const std::string& value, const std::string& stored) {
  const char* text = value.c_str();
  ascii::DecimalSpan span = ascii::ScanDecimal(text);
  std::string digits(text + span.digits, text + span.end);
  // Nothing but the sign and digits that the conversion takes, between
  // blanks; a minus only before zero.
  bool written_as_number = !digits.empty() && TrimBlanks(text + span.end).empty();
  // For an empty value this reads the terminating zero of the C string, so it stays within the
  // text.
  bool negative = text[span.begin] == '-';
  return written_as_number && WithoutLeadingZeros(digits) == stored && (!negative || stored == "0");
}

std::vector<Diagnostic> CheckValue(const image::Field& f, const Observed& o, bool reveal_secrets) {
  Checker c{o.line, &f, {}};
  bool masked = f.secret && !reveal_secrets;
  // Asked before the kind, because a value that was not taken is told in the same way for each
  // kind of field.
  if (o.result == kNoValue) {
    c.TooLong(f, o);
    return c.out;
  }
  switch (f.kind) {
    case image::FieldKind::kCallsign:
      c.CallsignKey(o);
      break;
    case image::FieldKind::kAlias:
      c.AliasKey(o);
      break;
    case image::FieldKind::kPath:
      c.PathKey(o, masked ? std::string(kMasked) : Quoted(o.value));
      break;
    case image::FieldKind::kNumber8:
    case image::FieldKind::kNumber16:
      c.Number(f, o);
      break;
    case image::FieldKind::kText:
      c.TextKey(f, o, masked);
      break;
  }
  return c.out;
}

}  // namespace pergolt_tool
