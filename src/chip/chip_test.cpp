/*
 * Checks the chip table, the fit rules, the layout and the sums against fixed cases and against a
 * second way of counting. The random images come from fixed seeds, so each run sees the same
 * bytes. SumByCounts works from the image and the number of copies or fill bytes, not from the
 * laid-out chip, so an error in ChipBytes shows in the sums as well as one in Sum16.
 */
#include "chip/chip.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "image/config_block.h"

namespace chip {
namespace {

// Both the typed name and the table's are reduced before they are compared, which is why 27010
// finds 27C010 and 27C16 finds 2716. Nothing is trimmed: the trailing space in "27256 " makes it
// an unknown name.
TEST(ChipTest, NamesWithOrWithoutTheCInAnyCase) {
  static const struct {
    const char* typed;
    const char* found;  // null: no chip
  } cases[] = {
      {"2716", "2716"},     {"27C16", "2716"},    {"27c256", "27256"}, {"27256", "27256"},
      {"27C512", "27512"},  {"27C010", "27C010"}, {"27010", "27C010"}, {"27c080", "27C080"},
      {"27C128", "27128"},  {"2710", nullptr},    {"", nullptr},       {"27C", nullptr},
      {"27CC256", nullptr}, {"C2716", nullptr},   {"27256 ", nullptr}, {"27C160", nullptr},
  };
  for (const auto& c : cases) {
    const Chip* chip = FindChip(c.typed);
    if (c.found == nullptr) {
      EXPECT_EQ(chip, nullptr) << c.typed;
    } else {
      ASSERT_NE(chip, nullptr) << c.typed;
      EXPECT_STREQ(chip->name, c.found) << c.typed;
    }
  }
}

TEST(ChipTest, TheSmallestThatHoldsTheImage) {
  static const struct {
    std::uint64_t image_bytes;
    const char* chip;
  } cases[] = {
      {1, "2716"},      {2048, "2716"},      {2049, "2732"},     {32768, "27256"},
      {32769, "27512"}, {1048576, "27C080"}, {1048577, nullptr},
  };
  // The cases sit on both sides of a size: 2048 bytes still go in a 2716, and one byte more moves
  // to the 2732. Past the largest chip the answer is null.
  for (const auto& c : cases) {
    const Chip* chip = SmallestChipFor(c.image_bytes);
    if (c.chip == nullptr) {
      EXPECT_EQ(chip, nullptr) << c.image_bytes;
    } else {
      ASSERT_NE(chip, nullptr) << c.image_bytes;
      EXPECT_STREQ(chip->name, c.chip) << c.image_bytes;
    }
  }
  // Each twice the one before, so that the smallest is the first that holds it.
  for (std::size_t i = 1; i < sizeof kChips / sizeof kChips[0]; ++i) {
    EXPECT_EQ(kChips[i].bytes, 2 * kChips[i - 1].bytes) << kChips[i].name;
  }
  EXPECT_EQ(ChipNames(),
            "2716, 2732, 2764, 27128, 27256, 27512, 27C010, 27C020, 27C040 and 27C080");
}

// The mirrored case of 2049 bytes on 2048 pins the order of the checks: it does not divide either,
// but too large is reported first.
TEST(ChipTest, WhatFitsAChip) {
  static const struct {
    std::uint64_t image_bytes, chip_bytes;
    bool mirror;
    Fit fit;
  } cases[] = {
      {2048, 2048, false, Fit::kFits},     {2048, 2048, true, Fit::kFits},
      {2049, 2048, false, Fit::kTooLarge}, {2049, 2048, true, Fit::kTooLarge},
      {1500, 8192, false, Fit::kFits},     {1500, 8192, true, Fit::kMirrorDoesNotDivide},
      {1024, 8192, true, Fit::kFits},      {0, 2048, false, Fit::kEmpty},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FitOf(c.image_bytes, {c.chip_bytes, c.mirror, 0xFF}), c.fit)
        << c.image_bytes << " on " << c.chip_bytes << (c.mirror ? " mirrored" : "");
  }
}

// 0x2A is the asterisk, so the filled part can be read in the expected text. The second case has
// no rest to fill and must return the image alone.
TEST(ChipTest, TheRestIsTheFillOrTheImageAgain) {
  EXPECT_EQ(ChipBytes("abc", {8, false, 0x2A}), "abc*****");
  EXPECT_EQ(ChipBytes("abc", {3, false, 0x2A}), "abc");
  EXPECT_EQ(ChipBytes("ab", {8, true, 0xFF}), "abababab");
}

std::string RandomImage(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string image(size, '\0');
  for (char& c : image) c = static_cast<char>(random());
  return image;
}

// The sum counted another way: each distinct byte value times how often the
// chip holds it.
std::uint16_t SumByCounts(const std::string& image, std::uint64_t copies, std::uint8_t fill,
                          std::uint64_t fill_bytes) {
  // Counting by value needs no running 16-bit carry: the 64-bit total is reduced once, at the end.
  std::uint64_t counts[256] = {};
  for (char c : image) ++counts[static_cast<std::uint8_t>(c)];
  std::uint64_t sum = fill * fill_bytes;
  for (unsigned b = 0; b < 256; ++b) sum += b * counts[b] * copies;
  return static_cast<std::uint16_t>(sum % 65536);
}

TEST(ChipTest, SumsOfEveryChipBothFillsAndMirrored) {
  // 1536 bytes leave 512 to fill even in the smallest chip, so the fill takes part in every sum
  // here.
  const std::string image = RandomImage(1536, 7);
  for (const Chip& chip : kChips) {
    for (std::uint8_t fill : {std::uint8_t{0xFF}, std::uint8_t{0x00}}) {
      std::string bytes = ChipBytes(image, {chip.bytes, false, fill});
      ASSERT_EQ(bytes.size(), chip.bytes);
      EXPECT_EQ(Sum16(bytes), SumByCounts(image, 1, fill, chip.bytes - image.size()))
          << chip.name << " fill " << int{fill};
    }
    // 1024 divides every size in the table, which 1536 does not; the mirrored 2716 holds two
    // copies, the 27C080 holds 1024.
    const std::string half = image.substr(0, 1024);
    std::string mirrored = ChipBytes(half, {chip.bytes, true, 0xFF});
    EXPECT_EQ(Sum16(mirrored), SumByCounts(half, chip.bytes / half.size(), 0, 0)) << chip.name;
  }
}

TEST(ChipTest, TheSumOutsideTheBlockIsTheSameForEverySiteOfAMaster) {
  std::string hilltop = RandomImage(2048, 3);
  std::string valley = hilltop;
  // A step of 97 changes bytes spread over the block and none outside it. XOR with a value that is
  // not zero changes every byte it touches.
  for (std::size_t at = image::kBlockOffset; at < image::kBlockEnd; at += 97) valley[at] ^= 0x5A;
  for (bool mirror : {false, true}) {
    Layout layout{8192, mirror, 0xFF};
    std::string a = ChipBytes(hilltop, layout), b = ChipBytes(valley, layout);
    // The sums could agree if the changes cancelled out; the fixed seed keeps the outcome the same
    // in each run.
    EXPECT_NE(Sum16(a), Sum16(b)) << mirror;
    EXPECT_EQ(Sum16OutsideBlock(a, 2048, mirror), Sum16OutsideBlock(b, 2048, mirror)) << mirror;
    // What is left out is the block, in every copy the chip holds.
    std::string block = hilltop.substr(image::kBlockOffset, image::kBlockSize);
    // 8192 bytes hold four copies of 2048. Without mirroring there is one block, and the fill
    // bytes count in both sums, so adding the block back must give the full sum.
    std::uint64_t copies = mirror ? 4 : 1;
    EXPECT_EQ(static_cast<std::uint16_t>(Sum16OutsideBlock(a, 2048, mirror) +
                                         SumByCounts(block, copies, 0, 0)),
              Sum16(a))
        << mirror;
  }
}

TEST(ChipTest, LabelAndSumAsPeopleWriteThem) {
  EXPECT_EQ(SumHex(0x9DAC), "9DAC");
  EXPECT_EQ(SumHex(0x000A), "000A");
  // The label shows the table's name for the chip, not the one typed, and keeps the sum's leading
  // zero.
  EXPECT_EQ(Label("AB1CD-1", *FindChip("27c256"), 0x0F0E), "AB1CD-1 27256 CS=0F0E");
  // The carry out of 16 bits is dropped.
  EXPECT_EQ(Sum16(std::string(257, '\xFF')), (257 * 255) % 65536);
}

}  // namespace
}  // namespace chip
