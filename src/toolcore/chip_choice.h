// What sheet, verify, convert and the page share of chips: --chip, --fill
// and --mirror read into a chip's layout, and the refusals of an image that
// does not fit.
#ifndef PERGOLT_TOOLCORE_CHIP_CHOICE_H_
#define PERGOLT_TOOLCORE_CHIP_CHOICE_H_

#include <cstdint>
#include <string>

#include "chip/chip.h"

namespace pergolt_tool {

struct ChipChoice {
  const chip::Chip* chip = nullptr;  // null: the smallest that holds the image
  bool mirror = false;
  bool fill_given = false;
  std::uint8_t fill = 0xFF;
};

// --chip, --fill and --mirror; false after an error message.
bool ParseChipChoice(const std::string& chip, const std::string& fill, bool mirror,
                     ChipChoice& choice);

// The chip and layout for an image of `image_bytes` named `name`; false
// after an error message naming both sizes when it does not fit.
bool ChipFor(const std::string& name, std::uint64_t image_bytes, const ChipChoice& choice,
             const chip::Chip*& chip, chip::Layout& layout);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_CHIP_CHOICE_H_
