/*
 * Gives the fields of a configuration block as text. FieldValue takes the value out of the block;
 * Shown and JsonValue dress it for people and for JSON; Flags looks at the stored bytes
 * themselves, for what the value would not show. The remaining functions cut, escape and quote
 * strings for messages. No state is kept between calls, and masking is up to the caller:
 * FieldValue returns a secret as it is.
 */
#include "toolcore/render.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "callsign/callsign.h"
#include "callsign/path_list.h"
#include "merge/field_text.h"
#include "messages/message_style.h"

namespace pergolt_tool {
namespace {

const std::uint8_t* Bytes(const image::Field& f, const image::ConfigBlock& block) {
  return block.bytes + f.offset;
}

// Whether a parse of the characters' text form gives them back. Six zero
// bytes are an empty record, which needs no parse.
bool CharactersRoundTrip(const std::uint8_t* call) {
  static const std::uint8_t kEmpty[callsign::kCallsignChars] = {};
  if (std::memcmp(call, kEmpty, callsign::kCallsignChars) == 0) return true;
  std::string text = Characters(call);
  callsign::Callsign parsed;
  // A parse that succeeds is not enough: the six bytes are compared as well, since the text may
  // parse to other characters than those stored.
  return !text.empty() && parsed.Parse(text.c_str()) == 1 &&
         std::memcmp(parsed.call, call, callsign::kCallsignChars) == 0;
}

// `record` as the field holds it, every bit of its SSID byte included.
void CheckRecord(const callsign::Callsign& record, bool with_ssid, const std::string& where,
                 std::vector<std::string>& flags) {
  if (!CharactersRoundTrip(record.call)) {
    flags.push_back(
        where + "characters '" +
        printable::Escaped(std::string(record.call, record.call + callsign::kCallsignChars)) +
        "' are not what a configuration value gives");
  }
  // The byte is rebuilt from its SSID alone, so a bit that is no part of the number makes the two
  // differ. SSID 3, for one, must be stored as kSsidBase + 6.
  std::uint8_t ssid = record.ssid;
  if (with_ssid && !record.Empty() && ssid != callsign::SsidByte(callsign::SsidOf(ssid))) {
    flags.push_back(where + "SSID byte " + Hex(ssid) + " is not " + Hex(callsign::kSsidBase) +
                    " + 2 x SSID");
  }
}

}  // namespace

std::string Characters(const std::uint8_t* call) {
  char text[callsign::kCallsignTextSize];
  return callsign::FormatCharacters(call, text);
}

std::string Hex(unsigned byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

std::string FieldValue(const image::Field& f, const image::ConfigBlock& block) {
  // The length is passed on, so the string does not depend on a terminator in the buffer.
  char text[merge::kFieldTextSize];
  std::size_t length = merge::FieldText(f, block, text);
  return std::string(text, length);
}

namespace {

std::string CutMark(const std::string& bytes) {
  // N counts the bytes before escaping. A string of exactly kShownBytes bytes is whole and gets no
  // mark.
  return bytes.size() > kShownBytes ? "... (" + std::to_string(bytes.size()) + " bytes)" : "";
}

}  // namespace

std::string Clipped(const std::string& bytes) {
  return bytes.substr(0, kShownBytes) + CutMark(bytes);
}

std::string Unquoted(const std::string& bytes) {
  // Cut first, then escaped: the limit counts raw bytes, and no \xNN is split in the middle. The
  // result can therefore be longer than kShownBytes.
  return printable::Escaped(bytes.substr(0, kShownBytes)) + CutMark(bytes);
}

std::string Quoted(const std::string& bytes) {
  return "'" + printable::Escaped(bytes.substr(0, kShownBytes)) + "'" + CutMark(bytes);
}

std::string Shown(const image::Field& f, const image::ConfigBlock& block, bool masked) {
  // Decided before the value is read, so the asterisks tell neither its length nor whether it is
  // empty.
  if (masked) return kMasked;
  std::string value = FieldValue(f, block);
  if (f.kind != image::FieldKind::kText)
    return value.empty() ? kShownEmpty : printable::Escaped(value);
  // Quotes are escaped after printable::Escaped has run, so that it never sees the backslashes
  // added here: a"b is shown as "a\"b".
  std::string out = "\"";
  for (char c : printable::Escaped(value))
    out += c == '"' ? std::string("\\\"") : std::string(1, c);
  return out + "\"";
}

std::vector<std::string> Flags(const image::Field& f, const image::ConfigBlock& block) {
  std::vector<std::string> flags;
  const std::uint8_t* field = Bytes(f, block);
  switch (f.kind) {
    case image::FieldKind::kCallsign:
    case image::FieldKind::kAlias: {
      // The alias's width leaves its record without an SSID byte.
      callsign::Callsign record;
      std::memcpy(&record, field, f.width);
      // For an alias the SSID byte is not from the image, so it must not be checked.
      CheckRecord(record, f.kind == image::FieldKind::kCallsign, "", flags);
      break;
    }
    case image::FieldKind::kPath: {
      callsign::PathList list;
      std::memcpy(&list, field, callsign::kPathListBytes);
      std::size_t i = 0;
      for (; i < callsign::kPathEntries && !list.entries[i].Empty(); ++i) {
        CheckRecord(list.entries[i], true, "entry " + std::to_string(i + 1) + ": ", flags);
      }
      // Entry i is the empty one that ended the list, so the search starts behind it: with two
      // entries in use i is 2, and the first one looked at is j = 3, named "entry 4". A full list
      // leaves nothing to look at. Only characters count here; an SSID byte left behind is not
      // reported.
      for (std::size_t j = i + 1; j < callsign::kPathEntries; ++j) {
        const std::uint8_t* call = list.entries[j].call;
        if (std::any_of(call, call + callsign::kCallsignChars,
                        [](std::uint8_t b) { return b != 0; })) {
          flags.push_back("entry " + std::to_string(j + 1) +
                          " after the end of the list holds characters");
        }
      }
      if (list.terminator != 0) {
        flags.push_back("list terminator is " + Hex(list.terminator) + ", not 0x00");
      }
      break;
    }
    // Every bit pattern of these widths is a number that the field can hold.
    case image::FieldKind::kNumber8:
    case image::FieldKind::kNumber16:
      break;
    case image::FieldKind::kText:
      if (std::memchr(field, 0, f.width) == nullptr) flags.push_back("no terminator");
      break;
  }
  return flags;
}

std::string JsonString(const std::string& bytes) {
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04X", c);
      out += escape;
    }
  }
  return out + "\"";
}

std::string JsonValue(const image::Field& f, const image::ConfigBlock& block, bool masked) {
  // A masked number is a JSON string too, so a reader must not expect a number there.
  if (masked) return JsonString(kMasked);
  return image::IsNumber(f) ? FieldValue(f, block) : JsonString(FieldValue(f, block));
}

std::size_t FirstDifference(const image::Field& f, const image::ConfigBlock& a,
                            const image::ConfigBlock& b) {
  // Raw bytes are compared over the whole width, so a difference behind a text's terminator counts
  // although FieldValue is the same.
  std::size_t i = 0;
  while (i < f.width && a.bytes[f.offset + i] == b.bytes[f.offset + i]) ++i;
  return i;
}

std::string NumberRange(const image::Field& f) {
  char text[image::kLimitTextSize];
  return image::NumberRange(f, text);
}

std::string LimitText(const image::Field& f) {
  char text[image::kLimitTextSize];
  return image::LimitText(f, text);
}

namespace {

std::string WithoutLineEnd(std::string text) {
  // Takes off one line feed at most.
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// pergolt's error prefix as a report quotes it: the BEL that rings the
// terminal is no part of what the user reads.
std::string ErrorPrefixAsRead() {
  std::string prefix = messages::ConsoleStyle().error;
  if (!prefix.empty() && prefix.front() == '\a') prefix.erase(0, 1);
  return prefix;
}

std::string InQuotes(const std::string& said) {
  std::string quoted = ErrorPrefixAsRead();
  quoted.insert(0, 1, '"');
  return quoted + said + "\"";
}

}  // namespace

std::string QuotedError(const char* format, const char* argument) {
  // `format` must take exactly one string. A message over 511 bytes is cut, its line end included.
  char text[512];
  std::snprintf(text, sizeof text, format, argument);
  return InQuotes(WithoutLineEnd(text));
}

std::string QuotedErrorLead(const char* format) {
  std::string lead = format;
  // `format` must contain " %s": without it find returns npos, and erase throws std::out_of_range.
  lead.erase(lead.find(" %s"));
  return InQuotes(lead);
}

std::string QuotedText(const char* text) { return '"' + WithoutLineEnd(text) + '"'; }

}  // namespace pergolt_tool
