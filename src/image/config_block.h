// The firmware's parameter block: 1162 bytes at byte 59 of the image, held in
// memory byte for byte as the image holds them.
#ifndef PERGOLT_IMAGE_CONFIG_BLOCK_H_
#define PERGOLT_IMAGE_CONFIG_BLOCK_H_

#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kBlockOffset = 59;  // in the image file
inline constexpr std::size_t kBlockSize = 1162;
inline constexpr std::size_t kBlockEnd = kBlockOffset + kBlockSize;  // 1221
inline constexpr std::size_t kSignatureSize = 8;
inline constexpr char kSignature[kSignatureSize + 1] = "TALVEN19";

struct ConfigBlock {
  std::uint8_t bytes[kBlockSize] = {};
};

static_assert(sizeof(ConfigBlock) == kBlockSize);
static_assert(kBlockEnd == 1221);

// The one block of a run: zero at start, filled by the load, changed by the
// merge, written by the store.
ConfigBlock& TheConfigBlock();

// Numbers are unsigned and stored low byte first; 16-bit ones sit at odd
// offsets, so they are only ever handled byte by byte.
inline std::uint16_t ReadNumber16(const ConfigBlock& block, std::size_t offset) {
  return static_cast<std::uint16_t>(block.bytes[offset] | (block.bytes[offset + 1] << 8));
}

inline void WriteNumber16(ConfigBlock& block, std::size_t offset, std::uint16_t value) {
  block.bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
  block.bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

#endif  // PERGOLT_IMAGE_CONFIG_BLOCK_H_
