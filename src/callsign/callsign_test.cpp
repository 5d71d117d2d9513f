/*
 * Holds the callsign record to exact bytes and texts in both directions, mostly by tables of
 * cases. Records are built from and compared as seven raw bytes, so a change to the characters or
 * to any bit of the SSID byte shows. Buffers are filled with a marker first, which reveals writes
 * past the promised size.
 */
#include "callsign/callsign.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testsupport/temp_dir.h"

namespace {

using testsupport::Escaped;

// Built by length, so zero bytes in the record are kept and compared.
std::string Bytes(const callsign::Callsign& c) {
  return std::string(reinterpret_cast<const char*>(c.call), callsign::kCallsignChars) +
         static_cast<char>(c.ssid);
}

// Sets the bytes directly, without the masking that Load does, so a case can hold SSID bits that
// Load would drop. `seven` must have at least seven bytes.
callsign::Callsign Make(const std::string& seven) {
  callsign::Callsign c;
  std::memcpy(c.call, seven.data(), callsign::kCallsignChars);
  c.ssid = static_cast<std::uint8_t>(seven[callsign::kCallsignChars]);
  return c;
}

// Parse sets bits 5 and 6 and leaves bit 0 clear in every SSID byte it writes, so 0x4B afterwards
// proves that it left the byte alone.
const std::string kBefore("QQQQQQ\x4B", 7);

// An SSID of 7 is stored as 0x60 | (7 << 1) = 0x6E. A refused SSID comes after the characters are
// replaced, so "AB1CD-16" leaves the new callsign beside the old 0x4B. The range is checked after
// the conversion has wrapped: 4294967297 becomes 1 and is accepted as 0x62.
TEST(CallsignTest, Parse) {
  static const struct {
    const char* text;
    int result;
    std::string bytes;  // all seven bytes afterwards, starting from kBefore
  } cases[] = {
      {"", 0, kBefore},
      {"ab1cd", 1, "AB1CD \x60"},
      {"AB1CD-7", 1, "AB1CD \x6E"},
      {"AB1CD-15", 1, "AB1CD \x7E"},
      {"AB1CD-0", 1, "AB1CD \x60"},
      {"AB1CD-", 1, "AB1CD \x60"},
      {"AB1CD-x", 1, "AB1CD \x60"},
      {"AB1CD- 7", 1, "AB1CD \x6E"},
      {"AB1CD-+7", 1, "AB1CD \x6E"},
      {"AB1CD-7x", 1, "AB1CD \x6E"},
      {"AB1CD -7", 1, "AB1CD \x60"},
      {"AB1CD-16", 0, std::string("AB1CD \x4B", 7)},
      {"AB1CD--1", 0, std::string("AB1CD \x4B", 7)},
      {"AB1CD-4294967297", 1, "AB1CD \x62"},
      {"ABCDEFGH-3", 1, "ABCDEF\x60"},
      {"ABCDEF-3", 1, "ABCDEF\x66"},
      {"ABCDEFG", 1, "ABCDEF\x60"},
      {"-3", 1, "      \x66"},
      {" AB", 1, "      \x60"},
      {"\tAB", 1, "      \x60"},
      {"a\xE4.1/", 1, "A\xE4.1/ \x60"},
      {"AB\tCD-5", 1, "AB    \x60"},
  };
  for (const auto& c : cases) {
    callsign::Callsign record = Make(kBefore);
    EXPECT_EQ(record.Parse(c.text), c.result) << "'" << c.text << "'";
    EXPECT_EQ(Escaped(Bytes(record)), Escaped(c.bytes)) << "'" << c.text << "'";
  }
}

// Only bits 1 to 4 count: 0xEF & 0x1E is 0x0E, which shows as 7. With zero bytes among the
// characters the suffix is still written, but behind all six, so the text ends at the first zero
// and reads "AB".
TEST(CallsignTest, Format) {
  static const struct {
    std::string bytes;
    const char* with_ssid;
    const char* without_ssid;
  } cases[] = {
      {"AB1CD \x6E", "AB1CD-7", "AB1CD"},
      {"AB1CD \x60", "AB1CD", "AB1CD"},
      {"ABCDEF\x7E", "ABCDEF-15", "ABCDEF"},
      {"ABCDEF\x74", "ABCDEF-10", "ABCDEF"},
      {"      \x66", "-3", ""},
      {"      \x60", "", ""},
      {std::string(7, '\0'), "", ""},
      {std::string("AB\0\0\0\0\x6A", 7), "AB", "AB"},
      {"AB CD \x6E", "AB-7", "AB"},
      {"AB\tCD \x6E", "AB-7", "AB"},
      {"ab1cd \xEF", "ab1cd-7", "ab1cd"},
      {"\xE4\xF6    \x62", "\xE4\xF6-1", "\xE4\xF6"},
  };
  for (const auto& c : cases) {
    callsign::Callsign record = Make(c.bytes);
    char text[callsign::kCallsignTextSize + 4];
    std::memset(text, '#', sizeof text);
    EXPECT_EQ(record.Format(text, true), text);
    EXPECT_STREQ(text, c.with_ssid) << Escaped(c.bytes);
    // The longest text, "ABCDEF-15" with its terminator, fills exactly the ten bytes before these.
    for (std::size_t i = callsign::kCallsignTextSize; i < sizeof text; ++i) EXPECT_EQ(text[i], '#');
    EXPECT_STREQ(record.Format(text, false), c.without_ssid) << Escaped(c.bytes);
    // The characters alone, from the bytes as a field holds them, in no more
    // than their own room and a terminator.
    char chars[callsign::kCallsignChars + 1 + 4];
    std::memset(chars, '#', sizeof chars);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    EXPECT_EQ(callsign::FormatCharacters(bytes, chars), chars);
    EXPECT_STREQ(chars, c.without_ssid) << Escaped(c.bytes);
    for (std::size_t i = callsign::kCallsignChars + 1; i < sizeof chars; ++i) {
      EXPECT_EQ(chars[i], '#');
    }
  }
}

// Load keeps 0x0E and not the 0x6E that Parse would write for SSID 7, and Store puts that byte
// back as it is, without adding bits 5 and 6.
TEST(CallsignTest, LoadKeepsOnlyTheSsidBits) {
  const std::uint8_t field[7] = {'A', 'B', '1', 'C', 'D', ' ', 0xEF};
  callsign::Callsign record;
  record.Load(field);
  EXPECT_EQ(Escaped(Bytes(record)), Escaped(std::string("AB1CD \x0E", 7)));
  std::uint8_t out[8] = {0, 0, 0, 0, 0, 0, 0, 0x55};
  EXPECT_EQ(record.Store(out, 7), out);
  EXPECT_EQ(out[6], 0x0E);
  EXPECT_EQ(out[7], 0x55);
}

// Width 6 must leave byte 6 alone, and width 5 may change nothing but byte 0.
TEST(CallsignTest, StoreByWidth) {
  callsign::Callsign record = Make("AB1CD \x6E");
  std::uint8_t field[8];
  std::memset(field, 0x55, sizeof field);
  EXPECT_EQ(record.Store(field, 6), field);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 8), "AB1CD \x55\x55");
  std::memset(field, 0x55, sizeof field);
  EXPECT_EQ(record.Store(field, 5), nullptr);
  // The length is given because the expected bytes begin with a zero, which would otherwise end
  // the string at once.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 8),
            std::string("\0\x55\x55\x55\x55\x55\x55\x55", 8));
}

TEST(CallsignTest, NewRecordIsEmpty) {
  callsign::Callsign record;
  EXPECT_EQ(Bytes(record), std::string(7, '\0'));
  EXPECT_TRUE(record.Empty());
}

// Where Parse's reading of a text divides it; Parse itself goes by it.
TEST(CallsignTest, SplitShowsWhereTheSsidStarts) {
  static const struct {
    const char* text;
    std::size_t length, taken;
    // An offset can't be 0 when there is an SSID, since a hyphen always stands before it.
    long ssid_at;  // -1: no SSID
  } cases[] = {
      {"AB1CD-7x", 5, 5, 6},   {"ABCDEF-3", 6, 6, 7},    {"ABCDEFGH-3", 8, 6, -1},
      {"AB CD-5", 2, 2, -1},   {"-3", 0, 0, 1},          {"", 0, 0, -1},
      {"RELAY-2-16", 5, 5, 6}, {"\"AB1CD-7\"", 6, 6, 7},
  };
  // In "RELAY-2-16" the SSID text starts at "2-16", and the first hyphen alone decides. A
  // quotation mark counts as an ordinary character, so the quoted AB1CD already has six and its
  // SSID starts at 7.
  for (const auto& c : cases) {
    callsign::CallsignText parts = callsign::SplitCallsignText(c.text);
    EXPECT_EQ(parts.length, c.length) << c.text;
    EXPECT_EQ(parts.taken, c.taken) << c.text;
    EXPECT_EQ(parts.ssid == nullptr ? -1 : parts.ssid - c.text, c.ssid_at) << c.text;
  }
}

}  // namespace
