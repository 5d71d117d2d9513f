// convert: an image from one of binary, Intel HEX and S-records into
// another, for the EPROM programmer or for pergolt, which takes binary.
#include <algorithm>
#include <cerrno>

#include "image/image_file.h"
#include "pergolt_tool/commands.h"
#include "platform/read_whole.h"
#include "toolcore/chip_choice.h"
#include "toolcore/inputs.h"
#include "toolcore/load_image.h"
#include "toolcore/output.h"
#include "toolcore/texts.h"

namespace pergolt_tool {
namespace {

using loadfile::Address;
using loadfile::Format;

constexpr int kNotConverted = kFailed;

struct ConvertOptions {
  Format format = Format::kBinary;
  bool base_given = false;
  Address base = 0;
  bool fill_given = false;
  std::uint8_t fill = 0xFF;  // what an erased EPROM holds
  bool size_given = false;
  std::uint64_t size = 0;
  ChipChoice chip;  // --chip and --mirror: the size is the chip's
};

bool ParseOptions(const Args& args, ConvertOptions& o) {
  const std::string& out = args.files[1];
  if (!args.format.empty() ? !loadfile::FormatFromName(args.format, o.format)
                           : !FormatOfFileName(out, o.format)) {
    Error(args.format.empty() ? "which format is " + out + "? Give --format bin, ihex or srec"
                              : "--format takes bin, ihex or srec, not '" + args.format + "'");
    return false;
  }
  if (!ParseBase(args.base, o.base_given, o.base)) return false;
  std::uint64_t value = 0;
  if (!args.fill.empty()) {
    if (!ParseNumber(args.fill, false, 0xFF, value)) {
      Error(texts::kFillIsNoByte + args.fill + "'");
      return false;
    }
    o.fill_given = true;
    o.fill = static_cast<std::uint8_t>(value);
  }
  if (!args.size.empty()) {
    if (!ParseNumber(args.size, true, kLargestChip.bytes, o.size) || o.size == 0) {
      Error("--size takes a number of bytes up to " + std::to_string(kLargestChip.bytes) + ", a " +
            kLargestChip.name + "'s, such as 32768, 0x8000 or 32K, not '" + args.size + "'");
      return false;
    }
    o.size_given = true;
  }
  if (!ParseChipChoice(args.chip, args.fill, args.mirror, o.chip)) return false;
  if (o.chip.chip != nullptr && o.size_given) {
    Error("convert takes --chip or --size, not both");
    return false;
  }
  if (o.chip.mirror && o.chip.chip == nullptr) {
    Error("--mirror repeats the image over a chip: give --chip too");
    return false;
  }
  return true;
}

// The whole input, read under the image's lock so that a run that writes
// it is not seen half way.
bool ReadInput(const std::string& name, std::string& text) {
  if (!platform::PathExists(name.c_str())) {
    Error("cannot find " + name);
    return false;
  }
  image::ImageFile file;
  platform::Status status = file.Open(name.c_str());
  if (status.ok() && file.size() > static_cast<std::int64_t>(kMaxImageBytes)) {
    status = platform::Status(EFBIG);
  }
  if (status.ok()) status = platform::ReadWholeDescriptor(file.fd(), kMaxImageBytes, text);
  if (status.error() == EFBIG) {
    Error(TooLarge(name));
  } else if (!status.ok()) {
    Error(WithReason("cannot read " + name, status));
  }
  return status.ok();
}

std::string SegmentsSpan(const std::string& in, const std::vector<loadfile::Segment>& segments,
                         Address base) {
  return DataSpan(in, segments.front().address,
                  segments.back().address + segments.back().bytes.size(), base);
}

}  // namespace

int RunConvert(const Args& args) {
  const std::string& in = args.files[0];
  const std::string& out = args.files[1];
  ConvertOptions o;
  if (!ParseOptions(args, o)) return kUsageError;
  std::string text;
  LoadedImage input;
  if (!ReadInput(in, text) || !SortImage(in, std::move(text), o.base_given, o.base, input)) {
    return kNotConverted;
  }
  const bool from_binary = input.format == Format::kBinary;
  const Address start = input.base;
  std::vector<loadfile::Segment> segments;
  if (from_binary) {
    // Moved, not copied: the image's bytes are held once.
    segments.push_back({start, std::move(input.text)});
  } else {
    segments = loadfile::SegmentsOf(input.file);
  }
  const Address data_end = segments.back().address + segments.back().bytes.size();
  chip::Layout layout;
  if (o.chip.chip != nullptr) {
    const chip::Chip* chip = nullptr;
    if (!ChipFor(in, data_end - start, o.chip, chip, layout)) return kNotConverted;
    o.size_given = true;
    o.size = chip->bytes;
  }
  if (o.size_given && data_end > start + o.size) {
    Error(SegmentsSpan(in, segments, start) + ", more than --size " + std::to_string(o.size));
    return kNotConverted;
  }
  const Address end = o.size_given ? start + o.size : data_end;
  if (o.format != Format::kBinary && end > loadfile::kAddressSpace) {
    Error("the image would reach past 0xFFFFFFFF, the highest address of " +
          std::string(loadfile::FormatName(o.format)));
    return kNotConverted;
  }
  // A binary has no holes; a load file keeps those of its input unless a
  // fill or a size asks for every byte, which no chip has more of than
  // the largest.
  if (o.format == Format::kBinary || o.fill_given || o.size_given || from_binary) {
    if (end - start > kLargestChip.bytes) {
      Error(SegmentsSpan(in, segments, start) + MoreThanLargestChip());
      return kNotConverted;
    }
    std::string whole;
    if (from_binary) {
      // The binary's bytes, then --fill up to --size.
      whole = std::move(segments.front().bytes);
      whole.resize(end - start, static_cast<char>(o.fill));
    } else {
      whole.assign(end - start, '\0');
      ImageBytes(input, 0, whole.size(), o.fill, reinterpret_cast<std::uint8_t*>(whole.data()));
    }
    if (layout.mirror) whole = chip::ChipBytes(whole.substr(0, data_end - start), layout);
    segments = {{start, std::move(whole)}};
  }
  std::string bytes;
  if (o.format == Format::kBinary) {
    bytes = std::move(segments.front().bytes);
  } else {
    bytes = WriteLoadFile(o.format, segments, input);
  }
  return WriteOutputFile(out, bytes, in);
}

}  // namespace pergolt_tool
