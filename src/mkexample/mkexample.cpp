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

struct Setting {
  const char* key;
  const char* text;  // callsigns, paths and texts
  unsigned number;
};

constexpr Setting kSettings[] = {
    {"DigipeaterCallsign", "N0CALL-1", 0},
    {"DigipeaterAlias", "RELAY", 0},
    {"BeaconDestination", "BEACON", 0},
    {"AuxDestination", "ID", 0},
    {"Beacon1Path", "WIDE1-1", 0},
    {"Beacon2Path", "WIDE2-2", 0},
    {"UIFloodCall", "WIDE", 0},
    {"UITraceCall", "TRACE", 0},
    {"TxDelay", nullptr, 30},
    {"PPersistance", nullptr, 63},
    {"SlotTime", nullptr, 10},
    {"Frack", nullptr, 3},
    {"Maxframe", nullptr, 4},
    {"Retry", nullptr, 10},
    {"RespTime", nullptr, 1},
    {"LinkCheck", nullptr, 300},
    {"DigipeaterEnable", nullptr, 1},
    {"LoopSuppression", nullptr, 1},
    {"DuplicateSuppression", nullptr, 28},
    {"HandleUISSID", nullptr, 1},
    {"UIMessage", nullptr, 1},
    {"Beacon1Interval", nullptr, 30},
    {"Beacon2Offset", nullptr, 10},
    {"ReplyToQuery", nullptr, 1},
    {"UIPID", nullptr, 240},
    {"SysopPassword", "changeme", 0},
    {"InfoText", "Example digipeater", 0},
    {"Beacon1Text", "Example image, not for use on the air", 0},
};

void Set(ConfigBlock& block, const Setting& s) {
  const Field* f = FindField(s.key);
  std::uint8_t* field = block.bytes + f->offset;
  switch (f->kind) {
    case FieldKind::kCallsign:
    case FieldKind::kAlias: {
      Callsign record;
      record.Parse(s.text);
      record.Store(field, f->width);
      break;
    }
    case FieldKind::kPath: {
      char text[kPathTextSize];
      std::strcpy(text, s.text);
      PathList list;
      ParsePathList(text, list);
      std::memcpy(field, &list, kPathListBytes);
      break;
    }
    case FieldKind::kNumber8:
      field[0] = static_cast<std::uint8_t>(s.number);
      break;
    case FieldKind::kNumber16:
      WriteNumber16(block, f->offset, static_cast<std::uint16_t>(s.number));
      break;
    case FieldKind::kText:
      std::strncpy(reinterpret_cast<char*>(field), s.text, f->width - 1u);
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
  for (std::size_t i = 0; i < kImageSize; ++i) image[i] = kFiller[i % (sizeof kFiller - 1)];
  ConfigBlock block;
  std::memcpy(block.bytes, kSignature, kSignatureSize);
  for (const Setting& s : kSettings) Set(block, s);
  std::memcpy(image + kBlockOffset, block.bytes, kBlockSize);

  std::FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  bool ok = std::fwrite(image, 1, kImageSize, out) == kImageSize;
  ok = std::fclose(out) == 0 && ok;
  if (!ok) std::perror(argv[1]);
  return ok ? 0 : 1;
}
