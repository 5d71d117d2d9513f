/*
 * Turns the raw bytes of one field into text for a listing or for JSON, and reports bytes that a
 * parsed configuration value would not have left there. FieldValue chooses the decoding by the
 * field's kind; Shown adds quoting, escaping and masking for people, while JsonString has escaping
 * rules of its own. Flags judges callsign characters by formatting them, parsing the result and
 * comparing it with the original bytes. The block is only read here.
 */
#include "companion/render.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "callsign/callsign.h"
#include "callsign/path_list.h"

namespace companion {
namespace {

const std::uint8_t* Bytes(const Field& f, const ConfigBlock& block) {
  return block.bytes + f.offset;
}

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

// The characters as the text form shows them: up to the first blank.
std::string Characters(const std::uint8_t* call) {
  // Only the six characters are copied, because an alias field has no SSID byte behind them.
  Callsign record;
  std::memcpy(record.call, call, kCallsignChars);
  char text[kCallsignTextSize];
  return record.Format(text, false);
}

// Whether a parse of the characters' text form gives them back. Six zero
// bytes are an empty record, which needs no parse.
bool CharactersRoundTrip(const std::uint8_t* call) {
  static const std::uint8_t kEmpty[kCallsignChars] = {};
  if (std::memcmp(call, kEmpty, kCallsignChars) == 0) return true;
  // Bytes such as "AB CD" fail: the text stops at the blank, so parsing it cannot bring back "CD".
  // A leading blank leaves no text at all, which counts as a failure without a parse.
  std::string text = Characters(call);
  Callsign parsed;
  return !text.empty() && parsed.Parse(text.c_str()) == 1 &&
         std::memcmp(parsed.call, call, kCallsignChars) == 0;
}

void CheckRecord(const std::uint8_t* record, bool with_ssid, const std::string& where,
                 std::vector<std::string>& flags) {
  if (!CharactersRoundTrip(record)) {
    // Built from the raw bytes, not the text form, so that whatever follows a blank or a zero byte
    // still shows in the message.
    flags.push_back(where + "characters '" + Escaped(std::string(record, record + 6)) +
                    "' are not what a configuration value gives");
  }
  // The SSID byte of a record that starts with zero is not examined. With the SSID bits masked
  // off, only the base should remain: SSID 5 is stored as 0x60 + 10 = 0x6A.
  if (with_ssid && record[0] != 0 && (record[6] & ~kSsidBits) != kSsidBase) {
    flags.push_back(where + "SSID byte " + Hex(record[6]) + " is not 0x60 + 2 x SSID");
  }
}

}  // namespace

bool IsNumber(const Field& f) {
  return f.kind == FieldKind::kNumber8 || f.kind == FieldKind::kNumber16;
}

// Expects a number field: any kind but kNumber8 is read as two bytes, so 0x2C 0x01 gives 300.
unsigned NumberValue(const Field& f, const ConfigBlock& block) {
  return f.kind == FieldKind::kNumber8 ? block.bytes[f.offset] : ReadNumber16(block, f.offset);
}

std::string FieldValue(const Field& f, const ConfigBlock& block) {
  const std::uint8_t* field = Bytes(f, block);
  switch (f.kind) {
    case FieldKind::kCallsign: {
      Callsign record;
      record.Load(field);
      char text[kCallsignTextSize];
      return record.Format(text, true);
    }
    case FieldKind::kAlias:
      return Characters(field);
    case FieldKind::kPath: {
      PathList list;
      std::memcpy(&list, field, kPathListBytes);
      char text[kPathTextSize];
      FormatPathList(list, text);
      return text;
    }
    case FieldKind::kNumber8:
    case FieldKind::kNumber16:
      return std::to_string(NumberValue(f, block));
    case FieldKind::kText: {
      // The search is bounded by the width, so a text that fills its field without a terminator is
      // returned whole and the next field is not read.
      const void* end = std::memchr(field, 0, f.width);
      std::size_t length = end ? static_cast<const std::uint8_t*>(end) - field : f.width;
      return std::string(reinterpret_cast<const char*>(field), length);
    }
  }
  return {};
}

std::string Escaped(const std::string& bytes) {
  std::string out;
  // Unsigned, so that 0xE9 prints as \xE9; a negative char would widen to an int with leading F
  // digits.
  for (unsigned char c : bytes) {
    // Doubling keeps a literal \xE9 in the data apart from an escaped byte.
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string Quoted(const std::string& bytes) {
  // Appended piece by piece: GCC 12 misreads "'" + temporary as overlapping.
  std::string out(1, '\'');
  out += Escaped(bytes);
  out += '\'';
  return out;
}

std::string Shown(const Field& f, const ConfigBlock& block, bool masked) {
  // Returned before the value is read and at a fixed length, so that not even the size of a secret
  // shows.
  if (masked) return "********";
  std::string value = FieldValue(f, block);
  if (f.kind != FieldKind::kText) return value.empty() ? "(empty)" : Escaped(value);
  std::string out = "\"";
  // Escaped has already doubled the backslashes, so only the double quotes remain to be escaped
  // here.
  for (char c : Escaped(value)) out += c == '"' ? std::string("\\\"") : std::string(1, c);
  return out + "\"";
}

std::vector<std::string> Flags(const Field& f, const ConfigBlock& block) {
  std::vector<std::string> flags;
  const std::uint8_t* field = Bytes(f, block);
  switch (f.kind) {
    case FieldKind::kCallsign:
      CheckRecord(field, true, "", flags);
      break;
    case FieldKind::kAlias:
      // An alias is six bytes wide; a seventh byte would belong to the next field, hence no SSID
      // check.
      CheckRecord(field, false, "", flags);
      break;
    case FieldKind::kPath: {
      std::size_t i = 0;
      for (; i < kPathEntries && field[i * kCallsignBytes] != 0; ++i) {
        CheckRecord(field + i * kCallsignBytes, true, "entry " + std::to_string(i + 1) + ": ",
                    flags);
      }
      for (std::size_t j = i + 1; j < kPathEntries; ++j) {
        const std::uint8_t* entry = field + j * kCallsignBytes;
        if (std::any_of(entry, entry + kCallsignChars, [](std::uint8_t b) { return b != 0; })) {
          flags.push_back("entry " + std::to_string(j + 1) +
                          " after the end of the list holds characters");
        }
      }
      // The terminator lies behind the last entry, so it is tested even when an empty entry ended
      // the list earlier.
      if (field[kPathListBytes - 1] != 0) {
        flags.push_back("list terminator is " + Hex(field[kPathListBytes - 1]) + ", not 0x00");
      }
      break;
    }
    // Each bit pattern is a valid number, so there is nothing to flag.
    case FieldKind::kNumber8:
    case FieldKind::kNumber16:
      break;
    case FieldKind::kText:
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

std::vector<const Field*> FieldsInBlockOrder() {
  std::vector<const Field*> order;
  for (const Field& f : kFields) order.push_back(&f);
  // The table is in merge order, with DuplicateSuppression (753) after AuxRate (773). No two
  // offsets are equal, so the unstable sort still has one result. The pointers refer to the static
  // table and outlive the call.
  std::sort(order.begin(), order.end(),
            [](const Field* a, const Field* b) { return a->offset < b->offset; });
  return order;
}

}  // namespace companion
