/*
 * Picks an EPROM for an image, lays out the chip's bytes and sums them for the label. ChipBytes
 * makes no check of its own, so the image has to pass FitOf first; its result then goes to Sum16
 * or Sum16OutsideBlock, and that sum to Label. The functions keep no state and share the kChips
 * table, whose rising sizes make the first chip that fits the smallest.
 */
#include "chip/chip.h"

#include "image/config_block.h"

namespace chip {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The name in upper case, without the C that marks a CMOS part.
std::string Plain(std::string_view name) {
  std::string plain;
  for (char c : name) plain += Upper(c);
  // One C goes, so 27C256 becomes 27256, while 27CC256 becomes 27C256 and matches no table name,
  // as those pass through here too.
  if (plain.size() > 2 && plain.compare(0, 3, "27C") == 0) plain.erase(2, 1);
  return plain;
}

bool InBlock(std::uint64_t at) { return at >= image::kBlockOffset && at < image::kBlockEnd; }

}  // namespace

const Chip* FindChip(std::string_view name) {
  const std::string wanted = Plain(name);
  for (const Chip& c : kChips) {
    if (Plain(c.name) == wanted) return &c;
  }
  return nullptr;
}

const Chip* SmallestChipFor(std::uint64_t image_bytes) {
  for (const Chip& c : kChips) {
    if (image_bytes <= c.bytes) return &c;
  }
  return nullptr;
}

std::string ChipNames() {
  std::string names;
  const std::size_t count = sizeof kChips / sizeof kChips[0];
  for (std::size_t i = 0; i < count; ++i) {
    names += i == 0 ? "" : i + 1 == count ? " and " : ", ";
    names += kChips[i].name;
  }
  return names;
}

Fit FitOf(std::uint64_t image_bytes, const Layout& layout) {
  if (image_bytes == 0) return Fit::kEmpty;
  if (image_bytes > layout.chip_bytes) return Fit::kTooLarge;
  // An empty image has returned above, so the remainder has a divisor; 1500 bytes in 8192 leave
  // 692 over.
  if (layout.mirror && layout.chip_bytes % image_bytes != 0) return Fit::kMirrorDoesNotDivide;
  return Fit::kFits;
}

std::string ChipBytes(std::string_view image, const Layout& layout) {
  std::string bytes(image);
  if (!layout.mirror) {
    bytes.resize(layout.chip_bytes, static_cast<char>(layout.fill));
    return bytes;
  }
  // Whole images are appended, so the size ends exactly at chip_bytes only when the image divides
  // it; the image must not be empty, or the loop would not end.
  bytes.reserve(layout.chip_bytes);
  while (bytes.size() < layout.chip_bytes) bytes.append(image);
  return bytes;
}

std::uint16_t Sum16(std::string_view bytes) {
  std::uint32_t sum = 0;
  for (char c : bytes) sum += static_cast<std::uint8_t>(c);
  return static_cast<std::uint16_t>(sum & 0xFFFF);
}

std::uint16_t Sum16OutsideBlock(std::string_view chip_bytes, std::uint64_t image_bytes,
                                bool mirror) {
  std::uint32_t sum = 0;
  for (std::uint64_t at = 0; at < chip_bytes.size(); ++at) {
    // With a 2048-byte image mirrored in 8192 bytes, byte 6203 maps to 59 and is left out like
    // byte 59 itself.
    std::uint64_t in_image = mirror && image_bytes != 0 ? at % image_bytes : at;
    if (!InBlock(in_image)) sum += static_cast<std::uint8_t>(chip_bytes[at]);
  }
  return static_cast<std::uint16_t>(sum & 0xFFFF);
}

std::string SumHex(std::uint16_t sum) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (int shift = 12; shift >= 0; shift -= 4) hex += kDigits[(sum >> shift) & 0xF];
  return hex;
}

std::string Label(const std::string& callsign, const Chip& chip, std::uint16_t sum) {
  return callsign + " " + chip.name + " CS=" + SumHex(sum);
}

}  // namespace chip
