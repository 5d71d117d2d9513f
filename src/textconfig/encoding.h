// How a configuration file's first bytes say it was saved. Editors on
// Windows offer "UTF-8 with BOM" and "Unicode" (UTF-16): the first hides the
// first key behind three bytes, the second makes every line unreadable to a
// reader of single bytes. Everything that reads a configuration asks here,
// so that pergolt, pergolt-tool and the page agree on both.
#ifndef PERGOLT_TEXTCONFIG_ENCODING_H_
#define PERGOLT_TEXTCONFIG_ENCODING_H_

#include <cstddef>
#include <cstdint>

namespace textconfig {

enum class Encoding : std::uint8_t { kPlain, kUtf8Bom, kUtf16 };

inline constexpr std::size_t kUtf8BomSize = 3;

// What the first bytes of a file tell; `size` may be smaller than a mark.
constexpr Encoding EncodingOf(const unsigned char* bytes, std::size_t size) {
  if (size >= kUtf8BomSize && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    return Encoding::kUtf8Bom;
  }
  if (size >= 2 &&
      ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    return Encoding::kUtf16;
  }
  return Encoding::kPlain;
}

// How many bytes at the start belong to the mark rather than to the text.
constexpr std::size_t MarkSizeOf(Encoding e) { return e == Encoding::kUtf8Bom ? kUtf8BomSize : 0; }

}  // namespace textconfig

#endif  // PERGOLT_TEXTCONFIG_ENCODING_H_
