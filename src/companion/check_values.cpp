// What pergolt stores for one key's value, said where it is not what the
// value seems to say. The stored forms come from the codec itself.
#include <cstring>

#include "callsign/callsign.h"
#include "companion/check.h"
#include "companion/render.h"
#include "image/fields.h"
#include "textconfig/ascii.h"

namespace companion {
namespace {

// What the merge leaves of a callsign field's SSID byte when it stores the
// field back without a new SSID.
constexpr char kOldSsidReduced[] =
    " with the SSID it had, its SSID byte cut to the SSID bits (0x6E becomes 0x0E)";

// Formats the parsed record, not the user's text, so messages quote what the codec made of it.
std::string Stored(const Callsign& record, bool with_ssid) {
  char text[kCallsignTextSize];
  record.Format(text, with_ssid);
  return Quoted(text);
}

// Gathers the diagnostics for one value; they share one line number and stay in the order they
// were raised. CheckValue makes a new one for each call, so nothing passes from one key to the
// next.
struct Checker {
  std::uint32_t line;
  std::vector<Diagnostic> out;
  void Warn(const std::string& message) { out.push_back({line, Severity::kWarning, message}); }
  void Note(const std::string& message) { out.push_back({line, Severity::kNote, message}); }
  void Fail(const std::string& message) { out.push_back({line, Severity::kError, message}); }

  // Picks the wording for an SSID that is lost: an alias has none, a path entry takes that of the
  // entry before, and a callsign key keeps its old one.
  enum Role { kCallsignKey, kAliasKey, kPathEntry };

  // One callsign, the whole value or an entry of a list; `where` names it in
  // messages.
  void Callsign1(const std::string& text, const std::string& where, Role role) {
    bool alias = role == kAliasKey;
    const std::size_t call_end = text.find_first_of("- \t\n\v\f\r");
    std::string chars = text.substr(0, call_end);
    Callsign record;
    record.ssid = 0x80;  // marks an SSID that Parse leaves alone
    bool accepted = record.Parse(text.c_str()) == 1;
    // Length comes first and ends the check: for the callsign "AB1CDEFG-3" the message already
    // says SSID 0, so the part after the dash needs no second warning.
    if (chars.size() > kCallsignChars) {
      Warn(where + Quoted(chars) + " is longer than six characters: pergolt stores " +
           Stored(record, false) + (alias ? "" : " with SSID 0"));
      return;
    }
    std::size_t rest = call_end == std::string::npos ? text.size() : call_end;
    // A blank ended the callsign, so a later dash counts for nothing: in "AB1CD -5" the " -5" is
    // quoted as ignored. Blanks with nothing behind them pass silently.
    if (rest < text.size() && text[rest] != '-') {
      std::size_t after = text.find_first_not_of(" \t\n\v\f\r", rest);
      if (after != std::string::npos) {
        Warn(where + "a blank ends the callsign: pergolt stores " + Stored(record, false) +
             (alias ? "" : " with SSID 0") + " and ignores " + Quoted(text.substr(rest)));
      }
      return;
    }
    // Here text[rest] is a dash. An alias gets a warning even for "-0"; the other roles get one
    // only when Parse refused the SSID, which is then read again from just behind the dash for the
    // message.
    if (rest < text.size()) {
      if (alias) {
        Warn(where + "the alias has no SSID: " + Quoted(text.substr(rest)) + " is dropped");
      } else if (!accepted) {
        std::int32_t ssid = ascii::ParseDecimal(text.c_str() + rest + 1);
        Warn(where + "SSID " + std::to_string(ssid) + " is outside 0 to 15: pergolt stores " +
             Stored(record, false) +
             (role == kPathEntry ? " with the SSID of the entry before" : kOldSsidReduced));
      }
    }
  }

  void Path(const std::string& value) {
    std::vector<std::string> fields;
    bool passed_over = false;
    // Splits at commas. "A,,B" gives A and B and sets passed_over; a single comma at the start or
    // the end does not, because i is 0 there or the loop has already finished.
    for (std::size_t i = 0; i < value.size();) {
      std::size_t end = value.find(',', i);
      if (end == std::string::npos) end = value.size();
      if (end == i) {
        passed_over = passed_over || (i > 0 && i < value.size());
      } else {
        fields.push_back(value.substr(i, end - i));
      }
      i = end + 1;
    }
    // Reached when the value is commas alone. A blank still makes a field, so " ," gets past this
    // and is handled as an entry below.
    if (fields.empty()) {
      Fail("the value " + Quoted(value) +
           " holds no callsign: pergolt stops here with \"Error: Reading path\" and writes "
           "nothing");
      return;
    }
    if (fields.size() > 8) {
      Warn(std::to_string(fields.size()) + " callsigns: those after the eighth (from " +
           Quoted(fields[8]) + ") are ignored");
    }
    if (passed_over) Note("empty places between commas are passed over");
    for (std::size_t i = 0; i < fields.size() && i < 8; ++i) {
      std::string where = "entry " + std::to_string(i + 1) + ": ";
      // Without this, Callsign1 would take a leading blank as the end of an empty callsign.
      const char* start = fields[i].c_str();
      while (ascii::IsBlank(*start)) ++start;
      if (*start == '\0') {
        Warn(where + (i == 0 ? "a blank entry first leaves the list empty"
                             : "a blank entry repeats the entry before"));
        continue;
      }
      Callsign1(start, where, kPathEntry);
    }
  }

  void Number(const Field& f, const std::string& value) {
    std::size_t i = 0;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
    std::size_t digits_start = i;
    while (i < value.size() && value[i] >= '0' && value[i] <= '9') ++i;
    std::size_t digits = i - digits_start;
    while (i < value.size() && ascii::IsBlank(value[i])) ++i;
    std::uint32_t width_mask = f.kind == FieldKind::kNumber8 ? 0xFF : 0xFFFF;
    // Keeps the low 8 or 16 bits: 300 in an 8-bit field becomes 44, and -1 becomes 255.
    auto stored = static_cast<std::uint32_t>(ascii::ParseDecimal(value.c_str())) & width_mask;
    std::string range = f.kind == FieldKind::kNumber8 ? "0 to 255" : "0 to 65535";
    if (digits == 0 || i < value.size()) {
      Warn(Quoted(value) + " is not a plain decimal number: pergolt stores " +
           std::to_string(stored));
      return;
    }
    bool negative = value[0] == '-';
    // Leading zeros do not add to the size: "0000300" has three significant digits. For "00 " this
    // finds the trailing blank, and the count below comes to 0.
    std::size_t significant = value.find_first_not_of('0', digits_start);
    // Seven or more significant digits are beyond both ranges. Skipping the sum for them keeps
    // magnitude from overflowing, as six digits reach 999999 at most.
    bool huge = significant != std::string::npos && digits_start + digits - significant > 6;
    std::uint32_t magnitude = 0;
    for (std::size_t d = digits_start; d < digits_start + digits && !huge; ++d) {
      magnitude = magnitude * 10 + static_cast<std::uint32_t>(value[d] - '0');
    }
    // "-0" passes, while "-5" gets a warning although 5 is within range.
    if (huge || magnitude > width_mask || (negative && magnitude != 0)) {
      Warn(Quoted(value) + " is outside " + range + ": pergolt stores " + std::to_string(stored));
    }
  }
};

}  // namespace

std::vector<Diagnostic> CheckValue(const Field& f, const std::string& value, int result,
                                   std::uint32_t line) {
  Checker c{line, {}};
  // A result other than 1 counts as empty, and value is then not looked at.
  bool empty = result != 1;
  switch (f.kind) {
    case FieldKind::kCallsign:
      if (empty) {
        c.Warn(std::string("empty value: pergolt keeps the callsign's characters") +
               kOldSsidReduced);
      } else {
        c.Callsign1(value, "", Checker::kCallsignKey);
      }
      break;
    case FieldKind::kAlias:
      if (empty) {
        c.Warn(
            "empty alias: pergolt gives the alias DigipeaterCallsign's characters, and then "
            "warns that they are equal");
      } else {
        c.Callsign1(value, "", Checker::kAliasKey);
      }
      break;
    case FieldKind::kPath:
      if (!empty) c.Path(value);
      break;
    case FieldKind::kNumber8:
    case FieldKind::kNumber16:
      if (empty) {
        c.Warn("empty value: pergolt stores 0");
      } else {
        c.Number(f, value);
      }
      break;
    case FieldKind::kText:
      break;
  }
  return c.out;
}

}  // namespace companion
