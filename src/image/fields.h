// The 51 keyed fields of the parameter block, in the order the merge reads
// them. This table is the one description of the block's layout: everything
// that walks the fields reads it.
#ifndef PERGOLT_IMAGE_FIELDS_H_
#define PERGOLT_IMAGE_FIELDS_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "ascii/ascii.h"
#include "callsign/callsign.h"
#include "callsign/path_list.h"
#include "image/config_block.h"
#include "textconfig/reader.h"

namespace image {

enum class FieldKind : std::uint8_t { kCallsign, kAlias, kPath, kNumber8, kNumber16, kText };

// The longest value that a callsign, alias or path key takes, in characters.
// No key takes a longer one, so a buffer of kValueBufferSize holds any value.
inline constexpr std::uint16_t kMaxValueLength = 256;
inline constexpr std::size_t kValueBufferSize = kMaxValueLength + 1;  // and its terminator

struct Field {
  const char* key;
  FieldKind kind;
  std::uint16_t offset;       // in the block
  std::uint16_t width;        // bytes in the block
  std::uint16_t lookup_size;  // longest value taken, in characters
  bool secret;                // shown masked unless the user asks otherwise
};

// The bytes a field of `kind` takes in the block, as the codec that reads it
// counts them; texts give their own length.
constexpr std::uint16_t WidthOf(FieldKind kind) {
  switch (kind) {
    case FieldKind::kCallsign:
      return callsign::kCallsignBytes;
    case FieldKind::kAlias:
      return callsign::kCallsignChars;
    case FieldKind::kPath:
      return callsign::kPathListBytes;
    case FieldKind::kNumber8:
      return sizeof(std::uint8_t);
    case FieldKind::kNumber16:
      return sizeof(std::uint16_t);
    case FieldKind::kText:
      break;
  }
  return 0;
}

// The longest value a key of `kind` takes: a number's text as the reader
// converts it, any other value as long as the longest.
constexpr std::uint16_t LookupSizeOf(FieldKind kind) {
  bool number = kind == FieldKind::kNumber8 || kind == FieldKind::kNumber16;
  return number ? std::uint16_t{textconfig::kNumberSize} : kMaxValueLength;
}

// A row of the table: the kind decides the width and the lookup size, so
// that each is written once, by the codec or the reader that owns it.
constexpr Field MakeField(const char* key, FieldKind kind, std::uint16_t offset) {
  return {key, kind, offset, WidthOf(kind), LookupSizeOf(kind), false};
}

inline constexpr bool kSecret = true;

// A text of at most `length` characters and its terminator.
constexpr Field MakeText(const char* key, std::uint16_t offset, std::uint16_t length,
                         bool secret = false) {
  return {key, FieldKind::kText, offset, static_cast<std::uint16_t>(length + 1), length, secret};
}

inline constexpr std::size_t kFieldCount = 51;

// The order is not the block's: BudList is read before TalvenCall and
// DuplicateSuppression after AuxRate. It shows in which key a path error
// stops at and in the order of the messages, so it stays.
inline constexpr Field kFields[kFieldCount] = {
    MakeField("DigipeaterCallsign", FieldKind::kCallsign, 8),
    MakeField("DigipeaterAlias", FieldKind::kAlias, 15),
    MakeField("BeaconDestination", FieldKind::kCallsign, 21),
    MakeField("AuxDestination", FieldKind::kCallsign, 28),
    MakeField("Beacon1Path", FieldKind::kPath, 35),
    MakeField("Beacon2Path", FieldKind::kPath, 92),
    MakeField("Beacon3Path", FieldKind::kPath, 149),
    MakeField("AuxPath", FieldKind::kPath, 206),
    MakeField("NorthPath", FieldKind::kPath, 263),
    MakeField("SouthPath", FieldKind::kPath, 320),
    MakeField("EastPath", FieldKind::kPath, 377),
    MakeField("WestPath", FieldKind::kPath, 434),
    MakeField("BudList", FieldKind::kPath, 548),
    MakeField("TalvenCall", FieldKind::kPath, 491),
    MakeField("UIFloodCall", FieldKind::kCallsign, 605),
    MakeField("UITraceCall", FieldKind::kCallsign, 612),
    MakeField("PreemptCalls", FieldKind::kPath, 619),
    MakeField("PreemptAdd", FieldKind::kPath, 676),
    MakeField("TxDelay", FieldKind::kNumber8, 733),
    MakeField("FullDuplex", FieldKind::kNumber8, 734),
    MakeField("PPersistance", FieldKind::kNumber16, 735),
    MakeField("SlotTime", FieldKind::kNumber16, 737),
    MakeField("Frack", FieldKind::kNumber16, 739),
    MakeField("Maxframe", FieldKind::kNumber16, 741),
    MakeField("Retry", FieldKind::kNumber16, 743),
    MakeField("RespTime", FieldKind::kNumber16, 745),
    MakeField("LinkCheck", FieldKind::kNumber16, 747),
    MakeField("DigipeaterEnable", FieldKind::kNumber16, 749),
    MakeField("LoopSuppression", FieldKind::kNumber16, 751),
    MakeField("HandleUISSID", FieldKind::kNumber16, 755),
    MakeField("UIOnly", FieldKind::kNumber16, 757),
    MakeField("UIMessage", FieldKind::kNumber16, 759),
    MakeField("Beacon1Interval", FieldKind::kNumber16, 761),
    MakeField("Beacon2Interval", FieldKind::kNumber16, 763),
    MakeField("Beacon3Interval", FieldKind::kNumber16, 765),
    MakeField("Beacon1Offset", FieldKind::kNumber16, 767),
    MakeField("Beacon2Offset", FieldKind::kNumber16, 769),
    MakeField("Beacon3Offset", FieldKind::kNumber16, 771),
    MakeField("AuxRate", FieldKind::kNumber16, 773),
    MakeField("DuplicateSuppression", FieldKind::kNumber16, 753),
    MakeField("ReplyToQuery", FieldKind::kNumber16, 775),
    MakeField("UIFLOODOptions", FieldKind::kNumber16, 777),
    MakeField("UITRACEOptions", FieldKind::kNumber16, 779),
    MakeField("TALVENCallSubstitution", FieldKind::kNumber16, 781),
    MakeField("UIPID", FieldKind::kNumber16, 783),
    MakeField("PreemptedDigipeat", FieldKind::kNumber16, 785),
    MakeText("SysopPassword", 787, 80, kSecret),
    MakeText("InfoText", 868, 80),
    MakeText("Beacon1Text", 949, 70),
    MakeText("Beacon2Text", 1020, 70),
    MakeText("Beacon3Text", 1091, 70),
};

namespace fields_internal {

constexpr bool SameKey(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}

constexpr std::array<const Field*, kFieldCount> SortedByOffset() {
  std::array<const Field*, kFieldCount> order{};
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    std::size_t at = i;
    for (; at > 0 && order[at - 1]->offset > kFields[i].offset; --at) order[at] = order[at - 1];
    order[at] = &kFields[i];
  }
  return order;
}

}  // namespace fields_internal

// The place in kFields of the key written exactly so, or kFieldCount; for
// the fields that the code names, found while compiling.
constexpr std::size_t IndexOfKey(const char* key) {
  std::size_t i = 0;
  while (i < kFieldCount && !fields_internal::SameKey(kFields[i].key, key)) ++i;
  return i;
}

// The place in kFields of one of its rows.
constexpr std::size_t IndexOf(const Field& f) { return static_cast<std::size_t>(&f - kFields); }

inline constexpr std::size_t kCallsignField = IndexOfKey("DigipeaterCallsign");
inline constexpr std::size_t kAliasField = IndexOfKey("DigipeaterAlias");

// The fields as the block holds them, from the first after the signature.
inline constexpr std::array<const Field*, kFieldCount> kBlockOrder =
    fields_internal::SortedByOffset();

// The field of `key`, compared without regard to ASCII case, or null.
const Field* FindField(const char* key);

const char* FieldKindName(FieldKind kind);

constexpr bool IsNumber(const Field& f) {
  return f.kind == FieldKind::kNumber8 || f.kind == FieldKind::kNumber16;
}

// A number field's value, and its store: the value modulo 256 or 65536, as
// wide as the field is.
std::uint16_t ReadNumber(const ConfigBlock& block, const Field& f);
void WriteNumber(ConfigBlock& block, const Field& f, std::uint32_t value);

namespace fields_internal {

// Every byte from offset 8 to the block's end belongs to exactly one field:
// in block order each field begins where the one before it ends.
constexpr bool FieldsCoverTheBlockOnce() {
  std::size_t next = kSignatureSize;
  for (const Field* f : kBlockOrder) {
    if (f->offset != next) return false;
    next = f->offset + f->width;
  }
  return next == kBlockSize;
}

constexpr bool KeysAreDistinct() {
  for (std::size_t a = 0; a < kFieldCount; ++a) {
    for (std::size_t b = a + 1; b < kFieldCount; ++b) {
      const char* x = kFields[a].key;
      const char* y = kFields[b].key;
      while (*x != '\0' && ascii::EqualIgnoringCase(*x, *y)) ++x, ++y;
      if (*x == '\0' && *y == '\0') return false;
    }
  }
  return true;
}

constexpr bool ValuesFitTheLongest() {
  for (const Field& f : kFields) {
    if (f.lookup_size > kMaxValueLength) return false;
  }
  return true;
}

}  // namespace fields_internal

static_assert(fields_internal::FieldsCoverTheBlockOnce());
static_assert(fields_internal::KeysAreDistinct());
static_assert(fields_internal::ValuesFitTheLongest());
// The alias key takes what the callsign key before it left in the merge's
// record.
static_assert(kFields[kCallsignField].kind == FieldKind::kCallsign);
static_assert(kFields[kAliasField].kind == FieldKind::kAlias);
static_assert(kAliasField == kCallsignField + 1);

}  // namespace image

#endif  // PERGOLT_IMAGE_FIELDS_H_
