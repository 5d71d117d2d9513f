/*
 * Pins down the byte-level helpers: which characters count as blank, which change case, and how
 * numbers parse, overflow included. The first two are checked over all 256 byte values, so nothing
 * may depend on the locale or on whether char is signed.
 */
#include "textconfig/ascii.h"

#include <gtest/gtest.h>

namespace {

TEST(AsciiTest, BlanksAreTheSixCBlanksOnly) {
  for (int c = 0; c < 256; ++c) {
    bool expected = c == ' ' || (c >= '\t' && c <= '\r');
    EXPECT_EQ(ascii::IsBlank(static_cast<char>(c)), expected) << "byte " << c;
  }
}

TEST(AsciiTest, OnlyAsciiLettersChangeCase) {
  for (int c = 0; c < 256; ++c) {
    char expected = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : static_cast<char>(c);
    EXPECT_EQ(ascii::ToUpper(static_cast<char>(c)), expected) << "byte " << c;
  }
  EXPECT_TRUE(ascii::EqualIgnoringCase("TxDelay", "TXDELAY", 7));
  // These two bytes differ by 32, as a letter's two cases do, but lie outside ASCII.
  EXPECT_FALSE(ascii::EqualIgnoringCase("\xE4", "\xC4", 1));
  // "[" and "{" are also 32 apart, just past the letters.
  EXPECT_FALSE(ascii::EqualIgnoringCase("[", "{", 1));
}

TEST(AsciiTest, ParseDecimal) {
  static const struct {
    const char* text;
    std::int32_t expected;
  } cases[] = {
      {"", 0},
      {"0", 0},
      {"42", 42},
      {"+42", 42},
      {"-42", -42},
      {" \t\v\f\r\n 7", 7},
      {"12abc", 12},
      {"12 34", 12},
      {"0x20", 0},
      {"abc", 0},
      {"--1", 0},
      {"+-1", 0},
      {"- 1", 0},
      {"2147483647", 2147483647},
      {"2147483648", INT32_MIN},
      {"4294967295", -1},
      {"4294967296", 0},
      {"4294967302", 6},
      {"-4294967295", 1},
      {"99999999999999999999999", static_cast<std::int32_t>(0xF67FFFFFu)},
      {"\xA0"
       "5",
       0},
  };
  for (const auto& c : cases) {
    // Parsing stops at the first character that is no digit, and values beyond 32 bits keep their
    // low 32 bits.
    EXPECT_EQ(ascii::ParseDecimal(c.text), c.expected) << "text '" << c.text << "'";
  }
}

}  // namespace
