/*
 * Turns the chip options into a ChipChoice and then settles, for one image, the chip and the
 * layout that it is burned with. ParseChipChoice runs once on the option texts, where an empty
 * text means that the option was not given. ChipFor can then be called for image after image with
 * the same choice, which it does not change. Both report a refusal themselves and return false, so
 * callers only have to stop.
 */
#include "toolcore/chip_choice.h"

#include "toolcore/load_image.h"
#include "toolcore/say.h"
#include "toolcore/texts.h"

namespace pergolt_tool {
namespace {

std::string Bytes(std::uint64_t count) { return std::to_string(count) + " bytes"; }

}  // namespace

// Fields are filled as the options are read, so after false `choice` may be half set and is not to
// be used.
bool ParseChipChoice(const std::string& chip, const std::string& fill, bool mirror,
                     ChipChoice& choice) {
  if (!chip.empty()) {
    choice.chip = chip::FindChip(chip);
    if (choice.chip == nullptr) {
      Error("--chip takes " + chip::ChipNames() + " (with or without the C), not '" + chip + "'");
      return false;
    }
  }
  choice.mirror = mirror;
  if (!fill.empty()) {
    std::uint64_t value = 0;
    // The limit of 0xFF makes the cast to a byte below lossless.
    if (!ParseNumber(fill, false, 0xFF, value)) {
      Error(texts::kFillIsNoByte + fill + "'");
      return false;
    }
    // Noted apart from the value, since a given 0xFF looks just like the default and must still
    // clash with --mirror.
    choice.fill_given = true;
    choice.fill = static_cast<std::uint8_t>(value);
  }
  if (choice.mirror && choice.fill_given) {
    Error("--mirror fills the chip with the image's repeats; it takes no --fill");
    return false;
  }
  return true;
}

bool ChipFor(const std::string& name, std::uint64_t image_bytes, const ChipChoice& choice,
             const chip::Chip*& chip, chip::Layout& layout) {
  chip = choice.chip != nullptr ? choice.chip : chip::SmallestChipFor(image_bytes);
  if (chip == nullptr) {
    // The last entry of the table is named as the largest, so the table must stay sorted by size.
    const chip::Chip& largest = chip::kChips[sizeof chip::kChips / sizeof chip::kChips[0] - 1];
    Error(name + " holds " + Bytes(image_bytes) + ", more than the largest chip, the " +
          largest.name + ", holds (" + Bytes(largest.bytes) + ")");
    return false;
  }
  layout = {chip->bytes, choice.mirror, choice.fill};
  switch (chip::FitOf(image_bytes, layout)) {
    case chip::Fit::kFits:
      return true;
    case chip::Fit::kEmpty:
      Error(name + " holds no byte to burn");
      return false;
    case chip::Fit::kTooLarge:
      Error(name + " holds " + Bytes(image_bytes) + ", more than the " + chip->name + " holds (" +
            Bytes(chip->bytes) + ")");
      return false;
    // The only case that leaves the switch, for the message below: 24576 bytes go into 65536
    // twice, with 16384 left over.
    case chip::Fit::kMirrorDoesNotDivide:
      break;
  }
  Error("--mirror: " + name + "'s " + Bytes(image_bytes) + " do not fill the " + chip->name +
        "'s " + Bytes(chip->bytes) + " a whole number of times");
  return false;
}

}  // namespace pergolt_tool
