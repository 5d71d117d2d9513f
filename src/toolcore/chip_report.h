// The records of sheet and verify, as JSON: what the commands print and the
// page shows, made once for both.
#ifndef PERGOLT_TOOLCORE_CHIP_REPORT_H_
#define PERGOLT_TOOLCORE_CHIP_REPORT_H_

#include <cstdint>
#include <string>

#include "chip/chip.h"
#include "chip/readback.h"
#include "image/config_block.h"
#include "toolcore/chip_choice.h"
#include "toolcore/load_image.h"

namespace pergolt_tool {

// The bytes of a file as read, from its base: a load file's holes as 0xFF,
// what an erased chip holds and a programmer that leaves them out saw. A
// binary's text is taken out of `loaded`; its records stay.
std::string BytesFromBase(LoadedImage& loaded);

// What the burn sheet says of one image.
struct SheetRow {
  std::string image;
  const chip::Chip* chip = nullptr;
  chip::Layout layout;
  std::uint64_t image_bytes = 0;
  std::uint16_t sum16 = 0;
  std::uint16_t sum16_outside_block = 0;
  std::string sha256;
  std::string callsign;
  std::string label;
};

// The row of the image `name`, whose bytes from its base and block are
// given; false after an error message when it does not fit the chip.
bool MakeSheetRow(const std::string& name, const std::string& bytes,
                  const image::ConfigBlock& block, const ChipChoice& choice, SheetRow& row);

// One object of sheet --json, without a line end.
std::string SheetRowJson(const SheetRow& row);

// What verify says of a read-back against the nearest of `candidates`
// images.
struct VerifyRecord {
  std::string dump;
  std::string nearest;
  std::size_t candidates = 1;
  chip::Comparison comparison;
};

// verify --json's document, with its line end.
std::string VerifyJson(const VerifyRecord& record);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_CHIP_REPORT_H_
