/*
 * Builds chips from seeded random images, changes single bits in them and checks what Compare
 * reports. ChipBytes makes the larger chips, and WithBit decides the direction: a bit set to 1 is
 * one that programming can still clear, a bit set to 0 is one that needs an erase. Positions
 * inside the block are looked up by field key, so they follow the field table, while plain numbers
 * give places in the chip.
 */
#include "chip/readback.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "chip/chip.h"
#include "image/config_block.h"
#include "image/fields.h"

namespace chip {
namespace {

std::string Image(unsigned seed) {
  std::mt19937 random(seed);
  std::string image(2048, '\0');
  for (char& c : image) c = static_cast<char>(random());
  // The block starts with its signature as in a real image; the rest of the block stays random,
  // which is enough since the comparison does not interpret field values.
  image.replace(image::kBlockOffset, image::kSignatureSize, image::kSignature);
  return image;
}

// An unknown key fails the test but still returns index 0, because a function with a result cannot
// use the ASSERT macros.
std::size_t FieldIndex(const char* key) {
  for (std::size_t i = 0; i < image::kFieldCount; ++i) {
    if (std::string(image::kFields[i].key) == key) return i;
  }
  ADD_FAILURE() << "no field " << key;
  return 0;
}

std::size_t OffsetOf(const char* key) {
  return image::kBlockOffset + image::kFields[FieldIndex(key)].offset;
}

// The byte with one bit set to `value`, the bit being one that differs.
std::string WithBit(std::string bytes, std::size_t at, bool value) {
  std::uint8_t b = static_cast<std::uint8_t>(bytes[at]);
  for (unsigned bit = 0; bit < 8; ++bit) {
    std::uint8_t mask = static_cast<std::uint8_t>(1u << bit);
    // Takes the lowest bit that is not yet `value`: 0x05 with true becomes 0x07, with false 0x04.
    // A byte of 0xFF has no bit left to set, so the change then moves on to the next byte.
    if (((b & mask) != 0) != value) {
      bytes[at] = static_cast<char>(b ^ mask);
      return bytes;
    }
  }
  // All bits already so: take another byte.
  return WithBit(std::move(bytes), at + 1, value);
}

TEST(ReadbackTest, Verdicts) {
  const std::string image = Image(1);
  // TxDelay lies in the block, so the same wrong bit counts 0 outside in the image's own place,
  // but 1 in the repeat that starts at 6144.
  const std::size_t tx = OffsetOf("TxDelay");
  static const struct {
    const char* what;
    std::string chip;
    Verdict verdict;
    Rest rest;
    std::uint64_t differing, outside;
  } cases[] = {
      {"exact", image, Verdict::kIdentical, Rest::kNone, 0, 0},
      {"in a larger chip, filled", ChipBytes(image, {8192, false, 0xFF}), Verdict::kIdentical,
       Rest::kFill, 0, 0},
      {"filled with zeros", ChipBytes(image, {8192, false, 0x00}), Verdict::kIdentical, Rest::kFill,
       0, 0},
      {"repeated", ChipBytes(image, {32768, true, 0}), Verdict::kIdentical, Rest::kMirror, 0, 0},
      {"blank", std::string(2048, '\xFF'), Verdict::kBlank, Rest::kNone, 0, 0},
      {"blank, larger", std::string(8192, '\xFF'), Verdict::kBlank, Rest::kFill, 0, 0},
      {"a bit unprogrammed", WithBit(image, tx, true), Verdict::kNotProgrammed, Rest::kNone, 1, 0},
      {"a bit not erased", WithBit(image, 3, false), Verdict::kNotErased, Rest::kNone, 1, 1},
      {"both", WithBit(WithBit(image, 3, false), 1500, true), Verdict::kDifferent, Rest::kNone, 2,
       2},
      {"a bit unprogrammed in a repeat",
       WithBit(ChipBytes(image, {8192, true, 0}), 6144 + tx, true), Verdict::kNotProgrammed,
       Rest::kMirror, 1, 1},
      {"a fill byte not erased", WithBit(ChipBytes(image, {8192, false, 0xFF}), 5000, false),
       Verdict::kNotErased, Rest::kFill, 1, 1},
      {"cut short", image.substr(0, 1000), Verdict::kDifferent, Rest::kNone, 1048, 1048 - 221},
      {"another image", Image(2), Verdict::kDifferent, Rest::kNone, 0, 0},
  };
  // The read-back cut at 1000 lacks 1048 bytes; 221 of them, 1000 to 1220, belong to the block,
  // which leaves 827 outside.
  for (const auto& c : cases) {
    Readback readback(c.chip);
    Comparison r = readback.Compare(image);
    EXPECT_EQ(VerdictName(r.verdict), std::string(VerdictName(c.verdict))) << c.what;
    EXPECT_EQ(static_cast<int>(r.rest), static_cast<int>(c.rest)) << c.what;
    // The blank cases and the other image have 0 in the table for counts that are not checked; 0
    // is a real expectation only for an identical chip.
    if (c.differing != 0 || c.verdict == Verdict::kIdentical) {
      EXPECT_EQ(r.bytes_differing, c.differing) << c.what;
      EXPECT_EQ(r.outside_block_bytes, c.outside) << c.what;
    }
  }
}

TEST(ReadbackTest, WhereTheBytesDifferAndWhatNeedsTheErase) {
  const std::string image = Image(1);
  const std::size_t tx = OffsetOf("TxDelay"), frack = OffsetOf("Frack");
  // TxDelay reads a 1 the image lacks (programming can still clear it);
  // Frack a 0 where the image has a 1, which only an erase gives back.
  std::string chip = WithBit(WithBit(image, tx, true), frack, false);
  chip = WithBit(chip, 1700, false);
  // Four bytes now differ. TxDelay and 40 read a 1 too many, Frack and 1700 a 0 too many: both
  // directions make it different, and two bytes need the erase.
  chip = WithBit(chip, 40, true);
  Comparison r = Readback(chip).Compare(image);
  EXPECT_EQ(r.verdict, Verdict::kDifferent);
  EXPECT_EQ(r.bytes_differing, 4u);
  EXPECT_EQ(r.outside_block_bytes, 2u);
  // 40 was changed last but comes before 1700 in the chip.
  EXPECT_EQ(r.first_outside, 40u);
  EXPECT_EQ(r.bytes_needing_erase, 2u);
  EXPECT_FALSE(r.programmable_over);
  // The indices come in the field table's order, not in the order of the changes above.
  EXPECT_EQ(r.fields, (std::vector<std::size_t>{FieldIndex("TxDelay"), FieldIndex("Frack")}));
  EXPECT_EQ(r.fields_needing_erase, std::vector<std::size_t>{FieldIndex("Frack")});
}

TEST(ReadbackTest, ARepeatThatDiffersIsFoundWhereItDiffers) {
  const std::string image = Image(4);
  std::string chip = ChipBytes(image, {16384, true, 0});
  // The chip holds eight copies. Those starting at 4096 and 10240 get one wrong bit each, while
  // the first stays exact, which is why no field is reported.
  chip = WithBit(chip, 2 * 2048 + 100, false);
  chip = WithBit(chip, 5 * 2048 + 7, false);
  Readback readback(chip);
  Comparison r = readback.Compare(image);
  EXPECT_EQ(r.rest, Rest::kMirror);
  EXPECT_EQ(r.verdict, Verdict::kNotErased);
  EXPECT_EQ(r.bytes_differing, 2u);
  EXPECT_EQ(r.outside_block_bytes, 2u);
  EXPECT_EQ(r.first_outside, 2u * 2048 + 100);
  EXPECT_TRUE(r.fields.empty());
  // Against another image the copies that equal the first count as the
  // first does, each at its own place.
  const std::string other = WithBit(image, 10, image[10] == '\0');
  // The same object is used, so what it found about the odd copies serves again. Byte 10 now
  // differs in all eight copies, and the two odd bytes add to that. It lies before the block, so
  // the first copy's counts as outside too.
  Comparison o = readback.Compare(other);
  EXPECT_EQ(o.bytes_differing, 8u + 2u);
  EXPECT_EQ(o.outside_block_bytes, 8u + 2u);
  EXPECT_EQ(o.first_outside, 10u);
}

TEST(ReadbackTest, TheNearestIsTheFirstWithFewestDifferences) {
  const std::string a = Image(1), b = Image(2);
  // One bit too many at 700, so b differs in a single byte that can still be programmed, and a in
  // far more.
  const std::string chip = WithBit(b, 700, true);
  Readback readback(chip);
  // b is compared twice to make a tie, which the earlier index must win.
  std::vector<Comparison> all = {readback.Compare(a), readback.Compare(b), readback.Compare(b)};
  EXPECT_EQ(Nearest(all), 1u);
  EXPECT_EQ(all[1].verdict, Verdict::kNotProgrammed);
  EXPECT_TRUE(all[1].programmable_over);
  // The second result comes from a read-back of b itself: its count of 0 puts it ahead of a,
  // although it is later in the list.
  std::vector<Comparison> exact = {readback.Compare(a), Readback(b).Compare(b)};
  EXPECT_EQ(Nearest(exact), 1u);
}

}  // namespace
}  // namespace chip
