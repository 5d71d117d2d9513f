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

// Whether a file without a mark still reads as UTF-16: in each of its first
// characters one byte of the two is zero, always the same one, and the other
// is not, as an editor's "Unicode" gives for Latin text. pergolt takes such a
// file for plain text (each line ends at its first zero byte, so it sets
// nothing); only the reports of what it will do name it for what it is.
constexpr bool LooksLikeUtf16WithoutMark(const unsigned char* bytes, std::size_t size) {
  constexpr std::size_t kLooked = 32;  // characters
  std::size_t pairs = size / 2 < kLooked ? size / 2 : kLooked;
  if (pairs == 0 || EncodingOf(bytes, size) != Encoding::kPlain) return false;
  bool little = bytes[0] != 0 && bytes[1] == 0, big = bytes[0] == 0 && bytes[1] != 0;
  for (std::size_t i = 0; i < pairs && (little || big); ++i) {
    unsigned char low = bytes[2 * i + (little ? 0 : 1)], high = bytes[2 * i + (little ? 1 : 0)];
    if (low == 0 || high != 0) little = big = false;
  }
  return little || big;
}

// How many bytes at the start belong to the mark rather than to the text.
constexpr std::size_t MarkSizeOf(Encoding e) { return e == Encoding::kUtf8Bom ? kUtf8BomSize : 0; }

}  // namespace textconfig

#endif  // PERGOLT_TEXTCONFIG_ENCODING_H_
