#include "image/fields.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The table's layout is asserted at compile time; these pin what a reader of
// the table relies on beyond that.
TEST(FieldsTest, KindsAndReadingOrder) {
  int counts[6] = {};
  for (const Field& f : kFields) ++counts[static_cast<int>(f.kind)];
  EXPECT_EQ(counts[static_cast<int>(FieldKind::kCallsign)], 5);
  EXPECT_EQ(counts[static_cast<int>(FieldKind::kAlias)], 1);
  EXPECT_EQ(counts[static_cast<int>(FieldKind::kPath)], 12);
  EXPECT_EQ(counts[static_cast<int>(FieldKind::kNumber8)], 2);
  EXPECT_EQ(counts[static_cast<int>(FieldKind::kNumber16)], 26);
  EXPECT_EQ(counts[static_cast<int>(FieldKind::kText)], 5);

  EXPECT_STREQ(kFields[0].key, "DigipeaterCallsign");
  EXPECT_STREQ(kFields[1].key, "DigipeaterAlias");
  EXPECT_STREQ(kFields[12].key, "BudList");
  EXPECT_STREQ(kFields[13].key, "TalvenCall");
  EXPECT_STREQ(kFields[38].key, "AuxRate");
  EXPECT_STREQ(kFields[39].key, "DuplicateSuppression");
  EXPECT_EQ(kFields[39].offset, 753);
  EXPECT_STREQ(kFields[50].key, "Beacon3Text");
  EXPECT_EQ(kFields[50].offset + kFields[50].width, static_cast<int>(kBlockSize));
}

TEST(FieldsTest, FindFieldIgnoresCase) {
  ASSERT_NE(FindField("txdelay"), nullptr);
  EXPECT_EQ(FindField("txdelay")->offset, 733);
  EXPECT_EQ(FindField("UIFLOODOPTIONS"), FindField("UIFLOODOptions"));
  EXPECT_EQ(FindField("TxDela"), nullptr);
  EXPECT_EQ(FindField(""), nullptr);
}

TEST(ConfigBlockTest, SixteenBitNumbersAreLowByteFirst) {
  ConfigBlock block;
  WriteNumber16(block, 735, 300);
  EXPECT_EQ(block.bytes[735], 0x2C);
  EXPECT_EQ(block.bytes[736], 0x01);
  EXPECT_EQ(block.bytes[734], 0);
  EXPECT_EQ(block.bytes[737], 0);
  EXPECT_EQ(ReadNumber16(block, 735), 300);
  WriteNumber16(block, 743, 0xFFFF);
  EXPECT_EQ(ReadNumber16(block, 743), 0xFFFF);
}

}  // namespace
