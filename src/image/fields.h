// The 51 keyed fields of the parameter block, in the order the merge reads
// them. This table is the one description of the block's layout: everything
// that walks the fields reads it.
#ifndef PERGOLT_IMAGE_FIELDS_H_
#define PERGOLT_IMAGE_FIELDS_H_

#include <cstddef>
#include <cstdint>

#include "image/config_block.h"
#include "textconfig/ascii.h"

enum class FieldKind : std::uint8_t { kCallsign, kAlias, kPath, kNumber8, kNumber16, kText };

struct Field {
  const char* key;
  FieldKind kind;
  std::uint16_t offset;       // in the block
  std::uint16_t width;        // bytes in the block
  std::uint16_t lookup_size;  // longest value taken, in characters
};

inline constexpr std::size_t kFieldCount = 51;

// The order is not the block's: BudList is read before TalvenCall and
// DuplicateSuppression after AuxRate. It shows in which key a path error
// stops at and in the order of the messages, so it stays.
inline constexpr Field kFields[kFieldCount] = {
    {"DigipeaterCallsign", FieldKind::kCallsign, 8, 7, 256},
    {"DigipeaterAlias", FieldKind::kAlias, 15, 6, 256},
    {"BeaconDestination", FieldKind::kCallsign, 21, 7, 256},
    {"AuxDestination", FieldKind::kCallsign, 28, 7, 256},
    {"Beacon1Path", FieldKind::kPath, 35, 57, 256},
    {"Beacon2Path", FieldKind::kPath, 92, 57, 256},
    {"Beacon3Path", FieldKind::kPath, 149, 57, 256},
    {"AuxPath", FieldKind::kPath, 206, 57, 256},
    {"NorthPath", FieldKind::kPath, 263, 57, 256},
    {"SouthPath", FieldKind::kPath, 320, 57, 256},
    {"EastPath", FieldKind::kPath, 377, 57, 256},
    {"WestPath", FieldKind::kPath, 434, 57, 256},
    {"BudList", FieldKind::kPath, 548, 57, 256},
    {"TalvenCall", FieldKind::kPath, 491, 57, 256},
    {"UIFloodCall", FieldKind::kCallsign, 605, 7, 256},
    {"UITraceCall", FieldKind::kCallsign, 612, 7, 256},
    {"PreemptCalls", FieldKind::kPath, 619, 57, 256},
    {"PreemptAdd", FieldKind::kPath, 676, 57, 256},
    {"TxDelay", FieldKind::kNumber8, 733, 1, 80},
    {"FullDuplex", FieldKind::kNumber8, 734, 1, 80},
    {"PPersistance", FieldKind::kNumber16, 735, 2, 80},
    {"SlotTime", FieldKind::kNumber16, 737, 2, 80},
    {"Frack", FieldKind::kNumber16, 739, 2, 80},
    {"Maxframe", FieldKind::kNumber16, 741, 2, 80},
    {"Retry", FieldKind::kNumber16, 743, 2, 80},
    {"RespTime", FieldKind::kNumber16, 745, 2, 80},
    {"LinkCheck", FieldKind::kNumber16, 747, 2, 80},
    {"DigipeaterEnable", FieldKind::kNumber16, 749, 2, 80},
    {"LoopSuppression", FieldKind::kNumber16, 751, 2, 80},
    {"HandleUISSID", FieldKind::kNumber16, 755, 2, 80},
    {"UIOnly", FieldKind::kNumber16, 757, 2, 80},
    {"UIMessage", FieldKind::kNumber16, 759, 2, 80},
    {"Beacon1Interval", FieldKind::kNumber16, 761, 2, 80},
    {"Beacon2Interval", FieldKind::kNumber16, 763, 2, 80},
    {"Beacon3Interval", FieldKind::kNumber16, 765, 2, 80},
    {"Beacon1Offset", FieldKind::kNumber16, 767, 2, 80},
    {"Beacon2Offset", FieldKind::kNumber16, 769, 2, 80},
    {"Beacon3Offset", FieldKind::kNumber16, 771, 2, 80},
    {"AuxRate", FieldKind::kNumber16, 773, 2, 80},
    {"DuplicateSuppression", FieldKind::kNumber16, 753, 2, 80},
    {"ReplyToQuery", FieldKind::kNumber16, 775, 2, 80},
    {"UIFLOODOptions", FieldKind::kNumber16, 777, 2, 80},
    {"UITRACEOptions", FieldKind::kNumber16, 779, 2, 80},
    {"TALVENCallSubstitution", FieldKind::kNumber16, 781, 2, 80},
    {"UIPID", FieldKind::kNumber16, 783, 2, 80},
    {"PreemptedDigipeat", FieldKind::kNumber16, 785, 2, 80},
    {"SysopPassword", FieldKind::kText, 787, 81, 80},
    {"InfoText", FieldKind::kText, 868, 81, 80},
    {"Beacon1Text", FieldKind::kText, 949, 71, 70},
    {"Beacon2Text", FieldKind::kText, 1020, 71, 70},
    {"Beacon3Text", FieldKind::kText, 1091, 71, 70},
};

// The field of `key`, compared without regard to ASCII case, or null.
const Field* FindField(const char* key);

const char* FieldKindName(FieldKind kind);

namespace fields_internal {

constexpr std::uint16_t WidthOf(const Field& f) {
  switch (f.kind) {
    case FieldKind::kCallsign:
      return 7;
    case FieldKind::kAlias:
      return 6;
    case FieldKind::kPath:
      return 57;
    case FieldKind::kNumber8:
      return 1;
    case FieldKind::kNumber16:
      return 2;
    case FieldKind::kText:
      return static_cast<std::uint16_t>(f.lookup_size + 1);
  }
  return 0;
}

constexpr bool WidthsMatchKinds() {
  for (const Field& f : kFields) {
    if (f.width != WidthOf(f)) return false;
    if (f.kind != FieldKind::kText && f.lookup_size != (f.width <= 2 ? 80 : 256)) return false;
  }
  return true;
}

// Every byte from offset 8 to the block's end belongs to exactly one field.
constexpr bool FieldsCoverTheBlockOnce() {
  std::uint8_t owners[kBlockSize] = {};
  for (const Field& f : kFields) {
    if (f.offset < kSignatureSize || f.offset + f.width > kBlockSize) return false;
    for (std::size_t i = f.offset; i < f.offset + f.width; ++i) ++owners[i];
  }
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    if (owners[i] != (i < kSignatureSize ? 0 : 1)) return false;
  }
  return true;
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

}  // namespace fields_internal

static_assert(fields_internal::WidthsMatchKinds());
static_assert(fields_internal::FieldsCoverTheBlockOnce());
static_assert(fields_internal::KeysAreDistinct());

#endif  // PERGOLT_IMAGE_FIELDS_H_
