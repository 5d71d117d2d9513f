// Writes the synthetic example image that the repository ships: a filler
// text where firmware code would be, the signature at byte 59 and a
// plausible parameter block. It holds no firmware at all.
#include <cstdio>
#include <cstring>

#include "callsign/callsign.h"
#include "callsign/path_list.h"
#include "image/config_block.h"
#include "image/fields.h"

namespace {

constexpr std::size_t kImageSize = 2048;
constexpr char kFiller[] = "PERGOLT EXAMPLE IMAGE, NOT FIRMWARE. ";

// A row fills either text or number, whichever the kind of its field calls for. Number rows have a
// null text, which Set would pass on if the field were of another kind.
struct Setting {
  std::size_t field;  // in image::kFields
  const char* text;   // callsigns, paths and texts
  unsigned number;
};

constexpr Setting kSettings[] = {
    {image::IndexOfKey("DigipeaterCallsign"), "N0CALL-1", 0},
    {image::IndexOfKey("DigipeaterAlias"), "RELAY", 0},
    {image::IndexOfKey("BeaconDestination"), "BEACON", 0},
    {image::IndexOfKey("AuxDestination"), "ID", 0},
    {image::IndexOfKey("Beacon1Path"), "WIDE1-1", 0},
    {image::IndexOfKey("Beacon2Path"), "WIDE2-2", 0},
    {image::IndexOfKey("UIFloodCall"), "WIDE", 0},
    {image::IndexOfKey("UITraceCall"), "TRACE", 0},
    {image::IndexOfKey("TxDelay"), nullptr, 30},
    {image::IndexOfKey("PPersistance"), nullptr, 63},
    {image::IndexOfKey("SlotTime"), nullptr, 10},
    {image::IndexOfKey("Frack"), nullptr, 3},
    {image::IndexOfKey("Maxframe"), nullptr, 4},
    {image::IndexOfKey("Retry"), nullptr, 10},
    {image::IndexOfKey("RespTime"), nullptr, 1},
    {image::IndexOfKey("LinkCheck"), nullptr, 300},
    {image::IndexOfKey("DigipeaterEnable"), nullptr, 1},
    {image::IndexOfKey("LoopSuppression"), nullptr, 1},
    {image::IndexOfKey("DuplicateSuppression"), nullptr, 28},
    {image::IndexOfKey("HandleUISSID"), nullptr, 1},
    {image::IndexOfKey("UIMessage"), nullptr, 1},
    {image::IndexOfKey("Beacon1Interval"), nullptr, 30},
    {image::IndexOfKey("Beacon2Offset"), nullptr, 10},
    {image::IndexOfKey("ReplyToQuery"), nullptr, 1},
    {image::IndexOfKey("UIPID"), nullptr, 240},
    {image::IndexOfKey("SysopPassword"), "changeme", 0},
    {image::IndexOfKey("InfoText"), "Example digipeater", 0},
    {image::IndexOfKey("Beacon1Text"), "Example image, not for use on the air", 0},
};

// Set uses the index without checking it, so an index at or past kFieldCount would read outside
// kFields. Evaluated in the static_assert, this makes such a row fail the build.
constexpr bool EveryKeyIsInTheTable() {
  for (const Setting& s : kSettings) {
    if (s.field >= image::kFieldCount) return false;
  }
  return true;
}
static_assert(EveryKeyIsInTheTable());

// Turns the setting into the bytes its field holds, chosen by the field's kind, and writes them at
// the field's offset in the block.
void Set(image::ConfigBlock& block, const Setting& s) {
  const image::Field* f = &image::kFields[s.field];
  std::uint8_t* field = block.bytes + f->offset;
  switch (f->kind) {
    case image::FieldKind::kCallsign:
    case image::FieldKind::kAlias: {
      callsign::Callsign record;
      record.Parse(s.text);
      // The width tells Store how much room there is: an alias field is six bytes, without one for
      // the SSID.
      record.Store(field, f->width);
      break;
    }
    case image::FieldKind::kPath: {
      char text[callsign::kPathTextSize];
      // strcpy checks no length, so a path in kSettings must fit kPathTextSize together with its
      // terminator.
      std::strcpy(text, s.text);
      callsign::PathList list;
      callsign::ParsePathList(text, list);
      std::memcpy(field, &list, callsign::kPathListBytes);
      break;
    }
    case image::FieldKind::kNumber8:
    case image::FieldKind::kNumber16:
      image::WriteNumber(block, *f, s.number);
      break;
    case image::FieldKind::kText:
      // Writes exactly lookup_size bytes: a shorter text is followed by zeros, and a longer one
      // would be cut without a terminator.
      std::strncpy(reinterpret_cast<char*>(field), s.text, f->lookup_size);
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkexample OUTPUT\n");
    return 2;
  }
  static std::uint8_t image[kImageSize];
  // The terminator is left out of the repeat, so the 37 characters start again at bytes 37, 74 and
  // so on.
  for (std::size_t i = 0; i < kImageSize; ++i) image[i] = kFiller[i % (sizeof kFiller - 1)];
  image::ConfigBlock block;
  std::memcpy(block.bytes, image::kSignature, image::kSignatureSize);
  for (const Setting& s : kSettings) Set(block, s);
  // Goes over the filler, which stays in front of the block and behind it. The offset plus the
  // block's size must not exceed kImageSize.
  std::memcpy(image + image::kBlockOffset, block.bytes, image::kBlockSize);

  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  bool ok = std::fwrite(image, 1, kImageSize, out) == kImageSize;
  // fclose comes first in the condition so that the file is closed even after a short write. Its
  // result counts because buffered bytes may be written, and fail, only then.
  ok = std::fclose(out) == 0 && ok;
  if (!ok) std::perror(argv[1]);
  return ok ? 0 : 1;
}
