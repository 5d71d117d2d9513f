/*
 * Sorts a file's bytes into a LoadedImage by their content and gives callers one view of it,
 * whether binary or load file. SortImage sets the format, text, records, base and length together,
 * and the functions that take a LoadedImage rely on those agreeing. Offsets count from the base: a
 * load file is read at base plus offset, a binary by indexing its text. On the way out,
 * ImageWithBlock picks between the flat bytes, a rewrite of the file's own text and a new load
 * file from WriteLoadFile.
 */
#include "toolcore/load_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "image/image_file.h"
#include "platform/output_file.h"
#include "platform/read_whole.h"
#include "toolcore/say.h"

namespace pergolt_tool {
namespace {

bool HasSignature(const std::string& bytes) {
  // The size test comes first, so a file too short to reach the end of the signature gives false
  // and is not compared in part.
  return bytes.size() >= image::kBlockOffset + image::kSignatureSize &&
         bytes.compare(image::kBlockOffset, image::kSignatureSize, image::kSignature) == 0;
}

}  // namespace

std::string AddressText(loadfile::Address address) {
  // Even a 64-bit value fits: "0x", 16 hex digits and the terminating zero take 19 bytes.
  char shown[24];
  std::snprintf(shown, sizeof shown, "0x%llX", static_cast<unsigned long long>(address));
  return shown;
}

// `end` is one past the last byte, so the text shows end - 1 while the count uses `end` itself.
// The count starts at the base, not at `lowest`: data from 0x8 to 0x11 is 10 bytes from base 0x8
// but 18 from base 0.
std::string DataSpan(const std::string& name, loadfile::Address lowest, loadfile::Address end,
                     loadfile::Address base) {
  return name + " holds data from " + AddressText(lowest) + " to " + AddressText(end - 1) + ": " +
         std::to_string(end - base) + " bytes from the base " + AddressText(base);
}

std::string MoreThanLargestChip() {
  return ", more than the " + std::to_string(kLargestChip.bytes) +
         " bytes of the largest EPROM, a " + kLargestChip.name;
}

// Reads digits up to the first character that is none in this radix, then takes the rest as the
// suffix. `value` is written only on success, so a caller's default survives a refusal.
bool ParseNumber(const std::string& text, bool suffixes, std::uint64_t max, std::uint64_t& value) {
  std::size_t at = 0;
  unsigned radix = 10;
  // A bare "0x" is too short for this branch: it is read as decimal 0 with the suffix "x" and
  // refused below.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    radix = 16;
    at = 2;
  }
  std::uint64_t v = 0;
  std::size_t digits = 0;
  for (; at < text.size(); ++at, ++digits) {
    char c = text[at];
    unsigned d;
    if (c >= '0' && c <= '9') {
      d = static_cast<unsigned>(c - '0');
    } else if (radix == 16 && c >= 'a' && c <= 'f') {
      d = static_cast<unsigned>(c - 'a' + 10);
    } else if (radix == 16 && c >= 'A' && c <= 'F') {
      d = static_cast<unsigned>(c - 'A' + 10);
    } else {
      break;
    }
    // Tests before multiplying, so v * radix + d can neither wrap nor pass `max`. With max 255 and
    // v 25, the digit 5 gives a limit of 25 and passes, while 6 gives 24 and is refused.
    if (v > (max - d) / radix) return false;
    v = v * radix + d;
  }
  if (digits == 0) return false;
  std::string suffix = text.substr(at);
  std::uint64_t unit = 1;
  if (suffixes && (suffix == "K" || suffix == "KiB" || suffix == "k")) unit = 1024;
  if (suffixes && (suffix == "M" || suffix == "MiB")) unit = 1024 * 1024;
  // The unit is still 1 when the suffix is unknown or suffixes are not allowed, so trailing text
  // fails here.
  if (unit == 1 && !suffix.empty()) return false;
  // The unit needs its own range test: with max 1048576, "2M" has v = 2 against a limit of 1 and
  // is refused before the product is made.
  if (v > max / unit) return false;
  value = v * unit;
  return true;
}

bool ParseBase(const std::string& text, bool& given, loadfile::Address& base) {
  given = !text.empty();
  // No option is a success that leaves `base` untouched; callers must look at `given` before they
  // use it.
  if (!given) return true;
  if (ParseNumber(text, false, loadfile::kAddressSpace - 1, base)) return true;
  Error("--base takes an address from 0 to 0xFFFFFFFF, decimal or hex after 0x, not '" + text +
        "'");
  return false;
}

// Detection has to run before `text` is moved into the image. On failure `image` is already partly
// filled, so it must not be used after false.
bool SortImage(const std::string& name, std::string text, bool base_given, loadfile::Address base,
               LoadedImage& image) {
  image = LoadedImage();
  loadfile::Detection detection;
  // Larger text skips the parse and keeps the default detection.
  if (text.size() <= kMaxLoadFileBytes) detection = loadfile::Detect(text, image.file);
  image.format = detection.format;
  image.text = std::move(text);
  if (image.format == loadfile::Format::kBinary) {
    // A binary image may begin as a load file does; one with the signature
    // is an image, whatever its first bytes.
    if (detection.looked_like != loadfile::Format::kBinary && !HasSignature(image.text)) {
      // An error without a line number leaves the number and its colon out of the message.
      std::string where =
          detection.error.line == 0 ? "" : std::to_string(detection.error.line) + ":";
      Error(name + ":" + where + " " + detection.error.message + " (read as " +
            loadfile::FormatName(detection.looked_like) + ")");
      return false;
    }
    // A binary's first byte has whatever address it is given.
    image.base = base_given ? base : 0;
    image.length = static_cast<std::int64_t>(image.text.size());
    return true;
  }
  image.base = base_given ? base : image.file.lowest;
  // Only a base the caller gave can fail here, since the default is the lowest address itself.
  // Ruling this out keeps address minus base from wrapping in the functions that compute offsets.
  if (image.file.lowest < image.base) {
    Error(name + " holds data at " + AddressText(image.file.lowest) + ", below the base " +
          AddressText(image.base));
    return false;
  }
  // A base below the data counts the gap in front as part of the image: data from 0x8100 to 0x81FF
  // with base 0x8000 gives 512 bytes.
  image.length = static_cast<std::int64_t>(image.file.end - image.base);
  return true;
}

bool IsLoadFileImage(const std::string& name) {
  std::string text;
  if (platform::KindOf(name.c_str()) != platform::EntryKind::kRegular ||
      !platform::ReadWhole(name.c_str(), kMaxLoadFileBytes, text).ok()) {
    return false;
  }
  LoadedImage image;
  if (loadfile::Detect(text, image.file).format == loadfile::Format::kBinary) return false;
  std::uint8_t signature[image::kSignatureSize];
  loadfile::ReadBytes(image.file, image.file.lowest + image::kBlockOffset, sizeof signature, 0,
                      signature);
  // ReadBytes puts 0 in the holes, so equal bytes alone do not show that the file holds them;
  // Covers asks for real data at each signature address.
  return loadfile::Covers(image.file, image.file.lowest + image::kBlockOffset, sizeof signature,
                          nullptr) &&
         std::memcmp(signature, image::kSignature, sizeof signature) == 0;
}

bool CheckBlockCovered(const std::string& name, const LoadedImage& image) {
  if (image.format == loadfile::Format::kBinary) return true;
  loadfile::Address absent = 0;
  if (loadfile::Covers(image.file, image.base + image::kBlockOffset, image::kBlockSize, &absent)) {
    return true;
  }
  // Turns the missing address back into an image offset: base 0x8000 and absent 0x8100 give byte
  // 256.
  std::uint64_t byte = absent - image.base;
  Error(name + " holds no data for byte " + std::to_string(byte) + " of the image (address " +
        AddressText(absent) + "): the block takes bytes " + std::to_string(image::kBlockOffset) +
        " to " + std::to_string(image::kBlockEnd - 1) + " from the base " +
        AddressText(image.base));
  return false;
}

void ImageBytes(const LoadedImage& image, std::uint64_t offset, std::size_t size, std::uint8_t fill,
                std::uint8_t* out) {
  if (image.format != loadfile::Format::kBinary) {
    loadfile::ReadBytes(image.file, image.base + offset, size, fill, out);
    return;
  }
  // Zeroing first covers the part past the end; `fill` plays no role for a binary. For 100 bytes
  // of text, offset 96 and size 8, four bytes are copied and four stay 0.
  std::memset(out, 0, size);
  // Must come before the subtraction below, which would wrap for an offset past the end.
  if (offset >= image.text.size()) return;
  std::size_t present = std::min<std::size_t>(size, image.text.size() - offset);
  std::memcpy(out, image.text.data() + offset, present);
}

unsigned AddressBytesFor(loadfile::Format format, const LoadedImage& source,
                         loadfile::Address end) {
  // `end` is exclusive, so 0x10000 still fits two bytes: the last address is 0xFFFF.
  unsigned bytes = end <= 0x10000 ? 2 : end <= 0x1000000 ? 3 : 4;
  // Only a file of the same format says more: many HEX writers put an
  // address record of 0 before data that needs none.
  if (source.format != format) return bytes;
  for (const loadfile::Record& r : source.file.records) {
    // The record type gives the width: S1 has 2 address bytes, S2 has 3 and S3 has 4.
    if (format == loadfile::Format::kSRecord && r.data) bytes = std::max(bytes, r.type + 1u);
    if (format == loadfile::Format::kIntelHex && (r.type == 2 || r.type == 4)) bytes = 4;
  }
  return bytes;
}

// `segments` must not be empty and must be in ascending order, as the first and last give the
// span. `format` must be a load file format: whatever is not Intel HEX is written as S-records.
std::string WriteLoadFile(loadfile::Format format, const std::vector<loadfile::Segment>& segments,
                          const LoadedImage& source) {
  const loadfile::Address start = segments.front().address;
  const loadfile::Address end = segments.back().address + segments.back().bytes.size();
  loadfile::WriteOptions w;
  w.address_bytes = AddressBytesFor(format, source, end);
  std::size_t length = end - start <= 0x10000 ? 16 : 32;
  if (source.format != loadfile::Format::kBinary) {
    length = source.file.record_length;
    w.line_end = source.file.line_end;
    w.has_start = source.file.has_start;
    w.start = source.file.start;
    w.header = source.file.header;
  }
  // The wanted length may exceed what this format holds at this address width, so it is capped
  // last, after the source's own length has replaced the default.
  w.record_length = std::min(length, loadfile::MaxRecordLength(format, w.address_bytes));
  return format == loadfile::Format::kIntelHex ? loadfile::WriteIntelHex(segments, w)
                                               : loadfile::WriteSRecord(segments, w);
}

std::string ImageWithBlock(loadfile::Format format, const LoadedImage& image,
                           const std::string& flat, const image::ConfigBlock& block) {
  if (format == loadfile::Format::kBinary) return flat;
  if (format == image.format) {
    return loadfile::Rewrite(image.text, image.file, image.base + image::kBlockOffset, block.bytes,
                             image::kBlockSize);
  }
  std::vector<loadfile::Segment> segments;
  if (image.format == loadfile::Format::kBinary) {
    // A binary has no holes, so its flat bytes make one segment that starts at the base.
    segments.push_back({image.base, flat});
  } else {
    // The holes stay holes; the block lies in the data throughout.
    segments = loadfile::SegmentsOf(image.file);
    for (loadfile::Segment& s : segments) {
      for (std::size_t i = 0; i < s.bytes.size(); ++i) {
        // Segments carry absolute addresses while the block is placed by offset: with base 0x8000,
        // the byte at 0x8000 + kBlockOffset takes block.bytes[0].
        loadfile::Address offset = s.address + i - image.base;
        if (offset >= image::kBlockOffset && offset < image::kBlockEnd) {
          s.bytes[i] = static_cast<char>(block.bytes[offset - image::kBlockOffset]);
        }
      }
    }
  }
  return WriteLoadFile(format, segments, image);
}

std::string ImageExtension(loadfile::Format format, const LoadedImage& image) {
  if (format == loadfile::Format::kBinary) return ".img";
  if (format == loadfile::Format::kIntelHex) return ".hex";
  loadfile::Address end =
      image.format == loadfile::Format::kBinary ? image.base + image.text.size() : image.file.end;
  // Named after their data and end records: S1 and S9, S2 and S8, S3 and S7.
  static const char* const kByWidth[] = {".s19", ".s28", ".s37"};
  // The width is 2, 3 or 4, which gives index 0, 1 or 2. It comes from the same function that
  // WriteLoadFile uses, so name and records follow one rule.
  return kByWidth[AddressBytesFor(format, image, end) - 2];
}

std::string DescribeFormat(const LoadedImage& image) {
  if (image.format == loadfile::Format::kBinary) return "binary image";
  return std::string(loadfile::FormatName(image.format)) + " image from " + AddressText(image.base);
}

namespace {

// Extensions must be in lower case here, because FormatOfFileName folds only the name's letters.
constexpr struct {
  const char* extension;
  loadfile::Format format;
} kExtensions[] = {
    {".bin", loadfile::Format::kBinary},   {".img", loadfile::Format::kBinary},
    {".rom", loadfile::Format::kBinary},   {".hex", loadfile::Format::kIntelHex},
    {".ihx", loadfile::Format::kIntelHex}, {".ihex", loadfile::Format::kIntelHex},
    {".s19", loadfile::Format::kSRecord},  {".s28", loadfile::Format::kSRecord},
    {".s37", loadfile::Format::kSRecord},  {".srec", loadfile::Format::kSRecord},
    {".mot", loadfile::Format::kSRecord},
};

}  // namespace

bool FormatOfFileName(const std::string& name, loadfile::Format& format) {
  for (const auto& e : kExtensions) {
    std::string ext = e.extension;
    // A name that is nothing but an extension, such as ".hex", does not match; the test also keeps
    // the index below from wrapping.
    if (name.size() <= ext.size()) continue;
    bool match = true;
    for (std::size_t i = 0; i < ext.size(); ++i) {
      char c = name[name.size() - ext.size() + i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      match = match && c == ext[i];
    }
    if (match) {
      format = e.format;
      return true;
    }
  }
  return false;
}

// Only a regular file is looked into (a pipe or a terminal would be read
// from, and what was read would be gone for the command), and without its
// lock: a configuration is no image, and another program's lock on it must
// not hold us.
bool LooksLikeImage(const std::string& name) {
  // The load file parse runs only when the raw bytes do not carry the signature.
  return image::CarriesSignature(name.c_str()) || IsLoadFileImage(name);
}

}  // namespace pergolt_tool
