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

// Where a field stands when people see the fields together: a form, the
// manual page. kGroups gives their order and names.
enum class FieldGroup : std::uint8_t {
  kStation,
  kBeacons,
  kBeacon1,
  kBeacon2,
  kBeacon3,
  kAuxBeacon,
  kPaths,
  kCallLists,
  kLinkTiming,
  kUiDigipeating,
  kTexts,
};

struct Group {
  FieldGroup group;
  const char* name;
};

// In the order people are shown them.
inline constexpr Group kGroups[] = {
    {FieldGroup::kStation, "Station"},          {FieldGroup::kBeacons, "Beacons"},
    {FieldGroup::kBeacon1, "Beacon 1"},         {FieldGroup::kBeacon2, "Beacon 2"},
    {FieldGroup::kBeacon3, "Beacon 3"},         {FieldGroup::kAuxBeacon, "Auxiliary beacon"},
    {FieldGroup::kPaths, "Digipeating paths"},  {FieldGroup::kCallLists, "Callsign lists"},
    {FieldGroup::kLinkTiming, "Link timing"},   {FieldGroup::kUiDigipeating, "UI digipeating"},
    {FieldGroup::kTexts, "Password and texts"},
};

// What a person is told of a field. Only what the name or AX.25 and APRS
// say: where the firmware gives a number its own meaning, the sentence
// says so rather than guess at it.
struct FieldWords {
  const char* label;  // "TX delay"
  FieldGroup group;
  const char* about;  // one sentence
};

struct Field {
  const char* key;
  FieldKind kind;
  std::uint16_t offset;       // in the block
  std::uint16_t width;        // bytes in the block
  std::uint16_t lookup_size;  // longest value taken, in characters
  bool secret;                // shown masked unless the user asks otherwise
  FieldWords words;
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
constexpr Field MakeField(const char* key, FieldKind kind, std::uint16_t offset, FieldWords words) {
  return {key, kind, offset, WidthOf(kind), LookupSizeOf(kind), false, words};
}

inline constexpr bool kSecret = true;

// A text of at most `length` characters and its terminator.
constexpr Field MakeText(const char* key, std::uint16_t offset, std::uint16_t length,
                         FieldWords words, bool secret = false) {
  return {key,    FieldKind::kText, offset, static_cast<std::uint16_t>(length + 1),
          length, secret,           words};
}

inline constexpr std::size_t kFieldCount = 51;

// The order is not the block's: BudList is read before TalvenCall and
// DuplicateSuppression after AuxRate. It shows in which key a path error
// stops at and in the order of the messages, so it stays.
inline constexpr Field kFields[kFieldCount] = {
    MakeField("DigipeaterCallsign", FieldKind::kCallsign, 8,
              {"Digipeater callsign", FieldGroup::kStation,
               "The digipeater's own callsign, with its SSID."}),
    MakeField("DigipeaterAlias", FieldKind::kAlias, 15,
              {"Digipeater alias", FieldGroup::kStation,
               "A second callsign that the digipeater answers to, without an SSID."}),
    MakeField("BeaconDestination", FieldKind::kCallsign, 21,
              {"Beacon destination", FieldGroup::kBeacons,
               "The destination callsign of the beacon frames."}),
    MakeField("AuxDestination", FieldKind::kCallsign, 28,
              {"Auxiliary destination", FieldGroup::kAuxBeacon,
               "The destination callsign of the auxiliary beacon."}),
    MakeField(
        "Beacon1Path", FieldKind::kPath, 35,
        {"Beacon 1 path", FieldGroup::kBeacon1, "The digipeaters that beacon 1 is sent through."}),
    MakeField(
        "Beacon2Path", FieldKind::kPath, 92,
        {"Beacon 2 path", FieldGroup::kBeacon2, "The digipeaters that beacon 2 is sent through."}),
    MakeField(
        "Beacon3Path", FieldKind::kPath, 149,
        {"Beacon 3 path", FieldGroup::kBeacon3, "The digipeaters that beacon 3 is sent through."}),
    MakeField("AuxPath", FieldKind::kPath, 206,
              {"Auxiliary path", FieldGroup::kAuxBeacon,
               "The digipeaters that the auxiliary beacon is sent through."}),
    MakeField("NorthPath", FieldKind::kPath, 263,
              {"North path", FieldGroup::kPaths, "The digipeat path for the north direction."}),
    MakeField("SouthPath", FieldKind::kPath, 320,
              {"South path", FieldGroup::kPaths, "The digipeat path for the south direction."}),
    MakeField("EastPath", FieldKind::kPath, 377,
              {"East path", FieldGroup::kPaths, "The digipeat path for the east direction."}),
    MakeField("WestPath", FieldKind::kPath, 434,
              {"West path", FieldGroup::kPaths, "The digipeat path for the west direction."}),
    MakeField("BudList", FieldKind::kPath, 548,
              {"Buddy list", FieldGroup::kCallLists, "The firmware's list of buddy callsigns."}),
    MakeField("TalvenCall", FieldKind::kPath, 491,
              {"TALVEN calls", FieldGroup::kCallLists, "The firmware's list of TALVEN callsigns."}),
    MakeField("UIFloodCall", FieldKind::kCallsign, 605,
              {"UI flood alias", FieldGroup::kUiDigipeating,
               "The alias of UI flood digipeating, as WIDE in WIDEn-N."}),
    MakeField("UITraceCall", FieldKind::kCallsign, 612,
              {"UI trace alias", FieldGroup::kUiDigipeating,
               "The alias of UI trace digipeating, as TRACE in TRACEn-N."}),
    MakeField(
        "PreemptCalls", FieldKind::kPath, 619,
        {"Preempt calls", FieldGroup::kCallLists, "The callsigns of preemptive digipeating."}),
    MakeField("PreemptAdd", FieldKind::kPath, 676,
              {"Preempt add", FieldGroup::kCallLists,
               "The callsigns that preemptive digipeating adds, in the firmware's use."}),
    MakeField(
        "TxDelay", FieldKind::kNumber8, 733,
        {"TX delay", FieldGroup::kLinkTiming,
         "The delay from keying the transmitter to the first data, in the firmware's units."}),
    MakeField("FullDuplex", FieldKind::kNumber8, 734,
              {"Full duplex", FieldGroup::kLinkTiming,
               "0 for half duplex, other values for full duplex."}),
    MakeField("PPersistance", FieldKind::kNumber16, 735,
              {"Persistence", FieldGroup::kLinkTiming,
               "The persistence p of the channel access, in the firmware's units."}),
    MakeField("SlotTime", FieldKind::kNumber16, 737,
              {"Slot time", FieldGroup::kLinkTiming,
               "The slot time of the channel access, in the firmware's units."}),
    MakeField("Frack", FieldKind::kNumber16, 739,
              {"FRACK", FieldGroup::kLinkTiming,
               "How long an AX.25 frame waits for its acknowledgement before it is sent again, in "
               "the firmware's units."}),
    MakeField("Maxframe", FieldKind::kNumber16, 741,
              {"Max frames", FieldGroup::kLinkTiming,
               "How many AX.25 frames are sent before an acknowledgement."}),
    MakeField("Retry", FieldKind::kNumber16, 743,
              {"Retries", FieldGroup::kLinkTiming,
               "How often an AX.25 frame is sent again before the link is given up."}),
    MakeField("RespTime", FieldKind::kNumber16, 745,
              {"Response time", FieldGroup::kLinkTiming,
               "The AX.25 delay before an acknowledgement is sent, in the firmware's units."}),
    MakeField("LinkCheck", FieldKind::kNumber16, 747,
              {"Link check", FieldGroup::kLinkTiming,
               "How long an idle AX.25 link waits before it is checked, in the firmware's units."}),
    MakeField("DigipeaterEnable", FieldKind::kNumber16, 749,
              {"Digipeater on", FieldGroup::kStation,
               "Whether the digipeater repeats frames, in the firmware's coding."}),
    MakeField("LoopSuppression", FieldKind::kNumber16, 751,
              {"Loop suppression", FieldGroup::kStation,
               "The suppression of digipeating loops, in the firmware's coding."}),
    MakeField("HandleUISSID", FieldKind::kNumber16, 755,
              {"Handle UI SSID", FieldGroup::kUiDigipeating,
               "How UI digipeating handles SSIDs, in the firmware's coding."}),
    MakeField("UIOnly", FieldKind::kNumber16, 757,
              {"UI only", FieldGroup::kUiDigipeating,
               "Whether only UI frames are digipeated, in the firmware's coding."}),
    MakeField("UIMessage", FieldKind::kNumber16, 759,
              {"UI message", FieldGroup::kUiDigipeating,
               "The handling of UI messages, in the firmware's coding."}),
    MakeField("Beacon1Interval", FieldKind::kNumber16, 761,
              {"Beacon 1 interval", FieldGroup::kBeacon1,
               "How often beacon 1 is sent, in the firmware's units."}),
    MakeField("Beacon2Interval", FieldKind::kNumber16, 763,
              {"Beacon 2 interval", FieldGroup::kBeacon2,
               "How often beacon 2 is sent, in the firmware's units."}),
    MakeField("Beacon3Interval", FieldKind::kNumber16, 765,
              {"Beacon 3 interval", FieldGroup::kBeacon3,
               "How often beacon 3 is sent, in the firmware's units."}),
    MakeField("Beacon1Offset", FieldKind::kNumber16, 767,
              {"Beacon 1 offset", FieldGroup::kBeacon1,
               "When beacon 1 is sent within its interval, in the firmware's units."}),
    MakeField("Beacon2Offset", FieldKind::kNumber16, 769,
              {"Beacon 2 offset", FieldGroup::kBeacon2,
               "When beacon 2 is sent within its interval, in the firmware's units."}),
    MakeField("Beacon3Offset", FieldKind::kNumber16, 771,
              {"Beacon 3 offset", FieldGroup::kBeacon3,
               "When beacon 3 is sent within its interval, in the firmware's units."}),
    MakeField("AuxRate", FieldKind::kNumber16, 773,
              {"Auxiliary rate", FieldGroup::kAuxBeacon,
               "How often the auxiliary beacon is sent, in the firmware's units."}),
    MakeField("DuplicateSuppression", FieldKind::kNumber16, 753,
              {"Duplicate suppression", FieldGroup::kStation,
               "The suppression of duplicate frames, in the firmware's units."}),
    MakeField("ReplyToQuery", FieldKind::kNumber16, 775,
              {"Reply to query", FieldGroup::kStation,
               "Whether the digipeater answers queries, in the firmware's coding."}),
    MakeField("UIFLOODOptions", FieldKind::kNumber16, 777,
              {"UI flood options", FieldGroup::kUiDigipeating,
               "The options of UI flood digipeating, in the firmware's coding."}),
    MakeField("UITRACEOptions", FieldKind::kNumber16, 779,
              {"UI trace options", FieldGroup::kUiDigipeating,
               "The options of UI trace digipeating, in the firmware's coding."}),
    MakeField("TALVENCallSubstitution", FieldKind::kNumber16, 781,
              {"TALVEN call substitution", FieldGroup::kCallLists,
               "The substitution of the TALVEN calls, in the firmware's coding."}),
    MakeField(
        "UIPID", FieldKind::kNumber16, 783,
        {"UI PID", FieldGroup::kUiDigipeating,
         "The AX.25 protocol identifier of the UI frames; 240 (0xF0) is no layer 3 protocol."}),
    MakeField("PreemptedDigipeat", FieldKind::kNumber16, 785,
              {"Preempted digipeat", FieldGroup::kCallLists,
               "Preemptive digipeating, in the firmware's coding."}),
    MakeText("SysopPassword", 787, 80,
             {"Sysop password", FieldGroup::kTexts, "The sysop's password."}, kSecret),
    MakeText("InfoText", 868, 80,
             {"Info text", FieldGroup::kTexts, "The digipeater's information text."}),
    MakeText("Beacon1Text", 949, 70,
             {"Beacon 1 text", FieldGroup::kBeacon1, "The text that beacon 1 sends."}),
    MakeText("Beacon2Text", 1020, 70,
             {"Beacon 2 text", FieldGroup::kBeacon2, "The text that beacon 2 sends."}),
    MakeText("Beacon3Text", 1091, 70,
             {"Beacon 3 text", FieldGroup::kBeacon3, "The text that beacon 3 sends."}),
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

// The fields whose keys the text of a key line, up to `end`, belongs to as
// the reader decides for each key: bit i for kFields[i]. One look at the
// line answers for every key.
std::uint64_t FieldsNamedBy(const char* text, const char* end);

const char* FieldKindName(FieldKind kind);

// The group's name, as kGroups gives it.
const char* GroupName(FieldGroup group);

// What a value of the field may be, in words made from the codec's own
// limits: "up to six characters, and an SSID of 0 to 15 after a hyphen",
// "0 to 255", "up to 80 bytes". Written into `text`, which holds
// kLimitTextSize bytes.
inline constexpr std::size_t kLimitTextSize = 96;
const char* LimitText(const Field& f, char (&text)[kLimitTextSize]);

// "0 to 255" or "0 to 65535": the values a number field holds.
const char* NumberRange(const Field& f, char (&text)[kLimitTextSize]);

// A small count in words, "six", and its ordinal, "eighth"; larger ones in
// digits ("13", "13th").
const char* CountWord(unsigned n, char (&text)[kLimitTextSize]);
const char* OrdinalWord(unsigned n, char (&text)[kLimitTextSize]);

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

constexpr std::size_t Length(const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

// Each field belongs to a group that is shown, and its words fit on a
// comment line of an export, which is read in lines of 255 characters.
constexpr bool WordsFit() {
  for (const Field& f : kFields) {
    bool shown = false;
    for (const Group& g : kGroups) shown = shown || g.group == f.words.group;
    if (!shown || Length(f.words.label) > 30 || Length(f.words.about) > 110) return false;
  }
  return true;
}

}  // namespace fields_internal

static_assert(fields_internal::FieldsCoverTheBlockOnce());
static_assert(fields_internal::WordsFit());
static_assert(fields_internal::KeysAreDistinct());
static_assert(fields_internal::ValuesFitTheLongest());
// The alias key takes what the callsign key before it left in the merge's
// record.
static_assert(kFields[kCallsignField].kind == FieldKind::kCallsign);
static_assert(kFields[kAliasField].kind == FieldKind::kAlias);
static_assert(kAliasField == kCallsignField + 1);

}  // namespace image

#endif  // PERGOLT_IMAGE_FIELDS_H_
