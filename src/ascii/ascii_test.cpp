/*
 * Checks the character rules over all 256 byte values and the decimal conversion over a table of
 * texts, where the value and the offsets behind it are compared together.
 */
#include "ascii/ascii.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

// Not the separators 0x1C to 0x1F, NEL or Latin-1's no-break space, which
// some libraries count as blank too.
TEST(AsciiTest, BlanksAreTheSixCBlanksOnly) {
  // The view's length leaves out the terminator, so byte 0 is expected not to be blank.
  const std::string_view blanks = " \t\n\v\f\r";
  for (int c = 0; c < 256; ++c) {
    bool expected = blanks.find(static_cast<char>(c)) != std::string_view::npos;
    EXPECT_EQ(ascii::IsBlank(static_cast<char>(c)), expected) << "byte " << c;
  }
}

// Latin-1's letters stay as they are.
TEST(AsciiTest, OnlyAsciiLettersChangeCase) {
  const std::string_view lower = "abcdefghijklmnopqrstuvwxyz";
  const std::string_view upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int c = 0; c < 256; ++c) {
    std::size_t letter = lower.find(static_cast<char>(c));
    char expected = letter != std::string_view::npos ? upper[letter] : static_cast<char>(c);
    EXPECT_EQ(ascii::ToUpper(static_cast<char>(c)), expected) << "byte " << c;
  }
  EXPECT_TRUE(ascii::EqualIgnoringCase("TxDelay", "TXDELAY", 7));
  // Both pairs differ only by 0x20, the distance between an ASCII letter's two cases, so folding
  // case by that bit alone would wrongly make them equal.
  EXPECT_FALSE(ascii::EqualIgnoringCase("\xE4", "\xC4", 1));
  EXPECT_FALSE(ascii::EqualIgnoringCase("[", "{", 1));
}

// Values wrap modulo 2^32: 4294967302 is 2^32 + 6 and gives 6, and 2147483648 reads as the lowest
// negative number. A sign without digits behind it still moves `digits` past it, so "--1" scans as
// 0, 1, 1 and gives 0.
TEST(AsciiTest, ParseDecimal) {
  static const struct {
    const char* text;
    std::int32_t expected;
    std::size_t begin, digits, end;  // what it takes: sign, digits, their end
  } cases[] = {
      {"", 0, 0, 0, 0},
      {"0", 0, 0, 0, 1},
      {"42", 42, 0, 0, 2},
      {"+42", 42, 0, 1, 3},
      {"-42", -42, 0, 1, 3},
      {" \t\v\f\r\n 7", 7, 7, 7, 8},
      {"12abc", 12, 0, 0, 2},
      {"12 34", 12, 0, 0, 2},
      {"0x20", 0, 0, 0, 1},
      {"abc", 0, 0, 0, 0},
      {"--1", 0, 0, 1, 1},
      {"+-1", 0, 0, 1, 1},
      {"- 1", 0, 0, 1, 1},
      {"2147483647", 2147483647, 0, 0, 10},
      {"2147483648", INT32_MIN, 0, 0, 10},
      {"4294967295", -1, 0, 0, 10},
      {"4294967296", 0, 0, 0, 10},
      {"4294967302", 6, 0, 0, 10},
      {"-4294967295", 1, 0, 1, 11},
      {"99999999999999999999999", static_cast<std::int32_t>(0xF67FFFFFu), 0, 0, 23},
      {"\xA0"
       "5",
       0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ascii::ParseDecimal(c.text), c.expected) << "text '" << c.text << "'";
    ascii::DecimalSpan span = ascii::ScanDecimal(c.text);
    EXPECT_EQ(span.begin, c.begin) << "text '" << c.text << "'";
    EXPECT_EQ(span.digits, c.digits) << "text '" << c.text << "'";
    EXPECT_EQ(span.end, c.end) << "text '" << c.text << "'";
  }
}

}  // namespace
