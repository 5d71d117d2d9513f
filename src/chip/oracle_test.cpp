// The chip's bytes and sums held against srec_cat: its fill, its offsets
// for the repeats, and its checksum generator over the filled chip.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "chip/chip.h"
#include "testsupport/srec_cat.h"
#include "testsupport/temp_dir.h"

namespace chip {
namespace {

// A fixed seed gives the same bytes in each run, so a mismatch can be repeated.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// `byte` must be below 256, as its high half indexes the sixteen digits.
std::string Hex(unsigned byte) {
  static const char kDigits[] = "0123456789ABCDEF";
  return std::string("0x") + kDigits[byte >> 4] + kDigits[byte & 0xF];
}

// srec_cat's sum of the bytes, as a little-endian 16-bit number just past
// the chip's end.
std::uint16_t SrecCatSum(const std::string& file, std::uint32_t chip_bytes,
                         const testsupport::TempDir& dir) {
  const std::string end = std::to_string(chip_bytes);
  // The generator puts a two-byte sum of single bytes at the chip's end. Cropping leaves those two
  // bytes, and the negative offset moves them to address 0; otherwise the binary output would also
  // hold the space before them.
  std::string sum = testsupport::RunSrecCat(
      {file, "-binary", "-Checksum_Positive_Little_Endian", end, "2", "1", "-crop", end,
       std::to_string(chip_bytes + 2), "-offset", "-" + end, "-o", "-", "-binary"},
      dir.path());
  // ASSERT macros need a function returning void, so the failure is added by hand, and the return
  // keeps the indexing below within the string.
  if (sum.size() != 2) {
    ADD_FAILURE() << "srec_cat gave " << sum.size() << " bytes";
    return 0;
  }
  // The low byte comes first: AC 9D gives 0x9DAC. The casts keep a signed char from spreading its
  // sign bit into the high byte.
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(sum[0]) |
                                    static_cast<std::uint8_t>(sum[1]) << 8);
}

TEST(ChipOracleTest, FilledChipsAndTheirSumsAsSrecCatMakesThem) {
  testsupport::TempDir dir;
  const std::string image = RandomBytes(1536, 11);
  testsupport::WriteFile(dir.File("image.bin"), image);
  for (const Chip& chip : kChips) {
    for (unsigned fill : {0xFFu, 0x00u}) {
      const std::string ours =
          ChipBytes(image, {chip.bytes, false, static_cast<std::uint8_t>(fill)});
      // The fill covers the range from 0 to the chip's end but goes only where the image left a
      // gap, here from byte 1536 on.
      testsupport::RunSrecCat({"image.bin", "-binary", "-fill", Hex(fill), "0",
                               std::to_string(chip.bytes), "-o", "filled.bin", "-binary"},
                              dir.path());
      // Stops at a mismatch, since the sum below is taken from filled.bin and would then describe
      // other bytes than ours.
      ASSERT_EQ(testsupport::ReadFile(dir.File("filled.bin")), ours)
          << chip.name << " fill " << Hex(fill);
      EXPECT_EQ(Sum16(ours), SrecCatSum("filled.bin", chip.bytes, dir))
          << chip.name << " fill " << Hex(fill);
    }
  }
}

TEST(ChipOracleTest, RepeatsAsSrecCatPutsTheImageAtEachOffset) {
  testsupport::TempDir dir;
  const std::string image = RandomBytes(2048, 12);
  testsupport::WriteFile(dir.File("image.bin"), image);
  for (const Chip& chip : kChips) {
    std::vector<std::string> args;
    // One input per copy, at 0, 2048, 4096 and so on: a single one for the 2716 and 512 for the
    // 27C080.
    for (std::uint32_t at = 0; at < chip.bytes; at += image.size()) {
      args.insert(args.end(), {"image.bin", "-binary", "-offset", std::to_string(at)});
    }
    args.insert(args.end(), {"-o", "mirrored.bin", "-binary"});
    testsupport::RunSrecCat(args, dir.path());
    const std::string ours = ChipBytes(image, {chip.bytes, true, 0xFF});
    ASSERT_EQ(testsupport::ReadFile(dir.File("mirrored.bin")), ours) << chip.name;
    EXPECT_EQ(Sum16(ours), SrecCatSum("mirrored.bin", chip.bytes, dir)) << chip.name;
  }
}

}  // namespace
}  // namespace chip
