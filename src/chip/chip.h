// The EPROMs that an image is burned into: their names and sizes, the
// chip's bytes as the programmer is given them (the image, then a fill byte
// or the image again), and the 16-bit sum that programmers show and people
// write on the label. Nothing here knows of a command line or a page.
#ifndef PERGOLT_CHIP_CHIP_H_
#define PERGOLT_CHIP_CHIP_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace chip {

struct Chip {
  const char* name;  // as the parts are sold: "2716", "27C010"
  std::uint32_t bytes;
};

// From the smallest, each twice the one before.
inline constexpr Chip kChips[] = {
    {"2716", 2048},     {"2732", 4096},      {"2764", 8192},     {"27128", 16384},
    {"27256", 32768},   {"27512", 65536},    {"27C010", 131072}, {"27C020", 262144},
    {"27C040", 524288}, {"27C080", 1048576},
};

// The chip of that name, with or without the C after "27" and in any letter
// case ("27c256" and "27010" too); null for any other name.
const Chip* FindChip(std::string_view name);

// The smallest chip that holds an image of `image_bytes`; null when none
// does.
const Chip* SmallestChipFor(std::uint64_t image_bytes);

// The names, "2716, 2732, ... and 27C080", for a message that lists them.
std::string ChipNames();

// How the rest of the chip, after the image, is filled.
struct Layout {
  std::uint64_t chip_bytes = 0;
  bool mirror = false;       // the image again and again to the chip's end
  std::uint8_t fill = 0xFF;  // otherwise this byte: what an erased chip holds
};

enum class Fit {
  kFits,
  kEmpty,                // no byte to burn
  kTooLarge,             // the image is longer than the chip
  kMirrorDoesNotDivide,  // repeats of the image would end inside the chip
};
Fit FitOf(std::uint64_t image_bytes, const Layout& layout);

// The chip's bytes for an image that fits.
std::string ChipBytes(std::string_view image, const Layout& layout);

// The sum of the bytes, each added as a number from 0 to 255, the carry
// out of 16 bits dropped: what programmers show as the chip's checksum.
// A sum of 16-bit words gives another number.
std::uint16_t Sum16(std::string_view bytes);

// The same sum without the parameter block, in each repeat of the image
// too: every site built from one master has the same.
std::uint16_t Sum16OutsideBlock(std::string_view chip_bytes, std::uint64_t image_bytes,
                                bool mirror);

// The sum as a label shows it: four upper-case hex digits.
std::string SumHex(std::uint16_t sum);

// What to write on the chip: "AB1CD-1 2716 CS=9DAC".
std::string Label(const std::string& callsign, const Chip& chip, std::uint16_t sum);

}  // namespace chip

#endif  // PERGOLT_CHIP_CHIP_H_
