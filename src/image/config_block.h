// The firmware's parameter block: 1162 bytes at byte 59 of the image, held in
// memory byte for byte as the image holds them.
#ifndef PERGOLT_IMAGE_CONFIG_BLOCK_H_
#define PERGOLT_IMAGE_CONFIG_BLOCK_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace image {

inline constexpr std::size_t kBlockOffset = 59;  // in the image file
inline constexpr std::size_t kBlockSize = 1162;
inline constexpr std::size_t kBlockEnd = kBlockOffset + kBlockSize;  // 1221
inline constexpr std::size_t kSignatureSize = 8;
inline constexpr char kSignature[kSignatureSize + 1] = "TALVEN19";  // at kBlockOffset
// The firmware whose images carry the signature, as people name it.
inline constexpr char kFirmwareName[] = "TALVEN 1.9";

struct ConfigBlock {
  std::uint8_t bytes[kBlockSize] = {};
};

static_assert(sizeof(ConfigBlock) == kBlockSize);
static_assert(kBlockEnd == 1221);

namespace config_block_internal {
// The signature spells the name without its blank and its dot.
constexpr bool SignatureSpellsTheName() {
  std::size_t n = 0;
  for (const char* c = kFirmwareName; *c != '\0'; ++c) {
    if (*c == ' ' || *c == '.') continue;
    if (n == kSignatureSize || kSignature[n++] != *c) return false;
  }
  return n == kSignatureSize;
}
}  // namespace config_block_internal
static_assert(config_block_internal::SignatureSpellsTheName());

// The one block of a run: zero at start, filled by the load, changed by the
// merge, written by the store.
ConfigBlock& TheConfigBlock();

// One byte throughout. A configuration merged into one block of 0x00 and one
// of 0xFF sets the bytes in which the two agree; where they differ, the
// field keeps whatever the image held.
inline ConfigBlock FilledBlock(std::uint8_t byte) {
  ConfigBlock block;
  std::memset(block.bytes, byte, kBlockSize);
  return block;
}

// Numbers are unsigned and stored low byte first; 16-bit ones sit at odd
// offsets, so they are only ever handled byte by byte.
inline std::uint16_t ReadNumber16(const ConfigBlock& block, std::size_t offset) {
  return static_cast<std::uint16_t>(block.bytes[offset] | (block.bytes[offset + 1] << 8));
}

inline void WriteNumber16(ConfigBlock& block, std::size_t offset, std::uint16_t value) {
  block.bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  block.bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace image

#endif  // PERGOLT_IMAGE_CONFIG_BLOCK_H_
