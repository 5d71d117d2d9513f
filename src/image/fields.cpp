#include "image/fields.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "ascii/ascii.h"
#include "textconfig/name_set.h"

namespace image {

const Field* FindField(const char* key) {
  std::size_t n = std::strlen(key);
  for (const Field& f : kFields) {
    // Equal lengths are required first, so that comparing n characters covers both keys: "txdelay"
    // finds TxDelay, but "Beacon1" does not find Beacon1Path.
    if (std::strlen(f.key) == n && ascii::EqualIgnoringCase(f.key, key, n)) return &f;
  }
  return nullptr;
}

static_assert(kFieldCount <= textconfig::NameSet::kMaxNames);

namespace {

struct KeyNames {
  const char* of[kFieldCount];
};

constexpr KeyNames NamesOfKeys() {
  KeyNames names{};
  for (std::size_t i = 0; i < kFieldCount; ++i) names.of[i] = kFields[i].key;
  return names;
}

constexpr KeyNames kKeyNames = NamesOfKeys();
constexpr textconfig::NameSet kKeys(kKeyNames.of, kFieldCount);

}  // namespace

std::uint64_t FieldsNamedBy(const char* text, const char* end) { return kKeys.Matching(text, end); }

const char* FieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::kCallsign:
      return "callsign";
    case FieldKind::kAlias:
      return "alias";
    case FieldKind::kPath:
      return "path";
    case FieldKind::kNumber8:
      return "number8";
    case FieldKind::kNumber16:
      return "number16";
    case FieldKind::kText:
      return "text";
  }
  return "?";
}

const char* GroupName(FieldGroup group) {
  for (const Group& g : kGroups) {
    if (g.group == group) return g.name;
  }
  // No row of kFields gets here: a static assertion checks that each field's group is in kGroups.
  return "?";
}

const char* CountWord(unsigned n, char (&text)[kLimitTextSize]) {
  static const char* const kWords[] = {"no",    "one",   "two",  "three", "four",   "five",  "six",
                                       "seven", "eight", "nine", "ten",   "eleven", "twelve"};
  // Up to twelve the word itself is returned and `text` stays untouched.
  if (n < std::size(kWords)) return kWords[n];
  std::snprintf(text, sizeof text, "%u", n);
  return text;
}

const char* OrdinalWord(unsigned n, char (&text)[kLimitTextSize]) {
  static const char* const kWords[] = {"zeroth", "first",    "second",  "third",  "fourth",
                                       "fifth",  "sixth",    "seventh", "eighth", "ninth",
                                       "tenth",  "eleventh", "twelfth"};
  if (n < std::size(kWords)) return kWords[n];
  unsigned last = n % 10;
  // 11 to 13 take "th" in each hundred, so the last digit alone is not enough: 21 gives "21st",
  // but 111 gives "111th".
  bool teen = n % 100 >= 11 && n % 100 <= 13;
  const char* suffix = teen || last == 0 || last > 3 ? "th"
                       : last == 1                   ? "st"
                       : last == 2                   ? "nd"
                                                     : "rd";
  std::snprintf(text, sizeof text, "%u%s", n, suffix);
  return text;
}

const char* NumberRange(const Field& f, char (&text)[kLimitTextSize]) {
  // One byte gives 256 - 1 = 255, two give 65535. Only number fields may come here, since a text's
  // width would shift past the size of an unsigned.
  unsigned widest = (1u << (8 * f.width)) - 1;
  std::snprintf(text, sizeof text, "0 to %u", widest);
  return text;
}

const char* LimitText(const Field& f, char (&text)[kLimitTextSize]) {
  // A buffer apart from `text`, because `chars` may point into it while `text` is being written.
  char count[kLimitTextSize];
  const char* chars = CountWord(callsign::kCallsignChars, count);
  switch (f.kind) {
    case FieldKind::kCallsign:
      std::snprintf(text, sizeof text, "up to %s characters, and an SSID of 0 to %u after a hyphen",
                    chars, unsigned{callsign::kMaxSsid});
      break;
    case FieldKind::kAlias:
      std::snprintf(text, sizeof text, "up to %s characters; an SSID is dropped", chars);
      break;
    case FieldKind::kPath:
      std::snprintf(text, sizeof text, "up to %s callsigns, separated by commas",
                    CountWord(callsign::kPathEntries, count));
      break;
    case FieldKind::kNumber8:
    case FieldKind::kNumber16:
      return NumberRange(f, text);
    case FieldKind::kText:
      // The lookup size, not the width, which also counts the terminator: 80 against 81 for
      // InfoText.
      std::snprintf(text, sizeof text, "up to %u bytes", unsigned{f.lookup_size});
      break;
  }
  return text;
}

std::uint16_t ReadNumber(const ConfigBlock& block, const Field& f) {
  return f.kind == FieldKind::kNumber8 ? block.bytes[f.offset] : ReadNumber16(block, f.offset);
}

// A caller that wants to refuse large values must test them first: 300 stored in an 8-bit field
// becomes 300 - 256 = 44.
void WriteNumber(ConfigBlock& block, const Field& f, std::uint32_t value) {
  // The casts keep the low 8 or 16 bits: no range is tested.
  if (f.kind == FieldKind::kNumber8) {
    block.bytes[f.offset] = static_cast<std::uint8_t>(value);
  } else {
    WriteNumber16(block, f.offset, static_cast<std::uint16_t>(value));
  }
}

}  // namespace image
