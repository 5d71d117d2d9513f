#include "pergolt_tool/load_image.h"

#include <cstring>

#include "pergolt_tool/cli.h"

namespace pergolt_tool {
namespace {

std::string Hex(std::uint64_t value) {
  char shown[24];
  std::snprintf(shown, sizeof shown, "0x%llX", static_cast<unsigned long long>(value));
  return shown;
}

// The size is tested first because `compare` throws when its start lies past the end of the
// string.
bool HasSignature(const std::string& bytes) {
  return bytes.size() >= image::kBlockOffset + image::kSignatureSize &&
         bytes.compare(image::kBlockOffset, image::kSignatureSize, image::kSignature) == 0;
}

}  // namespace

// `value` is written only on success, so a caller's default survives a refused text.
bool ParseNumber(const std::string& text, bool suffixes, std::uint64_t max, std::uint64_t& value) {
  std::size_t at = 0;
  unsigned radix = 10;
  // A bare "0x" is too short to count as hex: it reads as decimal 0 with the suffix "x", which is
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
    // Tested before multiplying, so that v never passes `max`. With max 0xFFFFFFFF in decimal,
    // 429496729 may be followed by 5 (4294967295) but not by 6.
    if (v > (max - d) / radix) return false;
    v = v * radix + d;
  }
  if (digits == 0) return false;
  std::string suffix = text.substr(at);
  std::uint64_t unit = 1;
  if (suffixes && (suffix == "K" || suffix == "KiB" || suffix == "k")) unit = 1024;
  if (suffixes && (suffix == "M" || suffix == "MiB")) unit = 1024 * 1024;
  // A unit still at 1 means no suffix was recognised, so whatever follows the digits is an error.
  // This also refuses "4K" when `suffixes` is false.
  if (unit == 1 && !suffix.empty()) return false;
  // Dividing the limit avoids overflow in the product: with max 4194304, "4M" passes and "5M"
  // fails because 5 > 4.
  if (v > max / unit) return false;
  value = v * unit;
  return true;
}

bool ParseBase(const std::string& text, bool& given, loadfile::Address& base) {
  given = !text.empty();
  // An absent option is no error; `base` stays as it was and callers go by `given`.
  if (!given) return true;
  if (ParseNumber(text, false, loadfile::kAddressSpace - 1, base)) return true;
  Error("--base takes an address from 0 to 0xFFFFFFFF, decimal or hex after 0x, not '" + text +
        "'");
  return false;
}

bool SortImage(const std::string& name, std::string text, bool base_given, loadfile::Address base,
               LoadedImage& image) {
  // Clears records and text left from an earlier use of the same object.
  image = LoadedImage();
  loadfile::Detection detection = loadfile::Detect(text, image.file);
  image.format = detection.format;
  image.text = std::move(text);
  if (image.format == loadfile::Format::kBinary) {
    // A binary image may begin as a load file does; one with the signature
    // is an image, whatever its first bytes.
    if (detection.looked_like != loadfile::Format::kBinary && !HasSignature(image.text)) {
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
  // Offsets are unsigned differences from the base, so data below it would wrap to huge values. A
  // base below the data is allowed, and the gap counts: base 0x7000 with data from 0x8000 to
  // 0x8FFF gives length 0x2000.
  if (image.file.lowest < image.base) {
    Error(name + " holds data at " + Hex(image.file.lowest) + ", below the base " +
          Hex(image.base));
    return false;
  }
  image.length = static_cast<std::int64_t>(image.file.end - image.base);
  return true;
}

bool CheckBlockCovered(const std::string& name, const LoadedImage& image) {
  if (image.format == loadfile::Format::kBinary) return true;
  loadfile::Address absent = 0;
  if (loadfile::Covers(image.file, image.base + image::kBlockOffset, image::kBlockSize, &absent)) {
    return true;
  }
  // The missing address becomes an image offset: 0x8040 with base 0x8000 is byte 64.
  std::uint64_t byte = absent - image.base;
  Error(name + " holds no data for byte " + std::to_string(byte) + " of the image (address " +
        Hex(absent) + "): the block takes bytes " + std::to_string(image::kBlockOffset) + " to " +
        std::to_string(image::kBlockEnd - 1) + " from the base " + Hex(image.base));
  return false;
}

void ImageBytes(const LoadedImage& image, std::uint64_t offset, std::size_t size, std::uint8_t fill,
                std::uint8_t* out) {
  if (image.format != loadfile::Format::kBinary) {
    loadfile::ReadBytes(image.file, image.base + offset, size, fill, out);
    return;
  }
  // Zeroing everything first leaves the tail past the end at 0: 16 bytes from offset 90 of a
  // 100-byte image are 10 copied and 6 zeros. `fill` plays no part for a binary.
  std::memset(out, 0, size);
  // Must precede the subtraction below, which would wrap for an offset past the end.
  if (offset >= image.text.size()) return;
  std::size_t present = std::min<std::size_t>(size, image.text.size() - offset);
  std::memcpy(out, image.text.data() + offset, present);
}

std::string DescribeFormat(const LoadedImage& image) {
  if (image.format == loadfile::Format::kBinary) return "binary image";
  return std::string(loadfile::FormatName(image.format)) + " image from " + Hex(image.base);
}

}  // namespace pergolt_tool
