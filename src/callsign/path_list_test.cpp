/*
 * Drives ParsePathList, FormatPathList and NextPathField with tables of small inputs and compares
 * complete lists byte by byte. The parse tests start from a list filled with marks, so the
 * expected strings also pin down which bytes the parse must leave alone. Two more tests format the
 * longest possible list and send random lists through text and back to the same records.
 */
#include "callsign/path_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "testsupport/temp_dir.h"

namespace {

using testsupport::Escaped;

std::string Bytes(const callsign::PathList& list) {
  return std::string(reinterpret_cast<const char*>(&list), callsign::kPathListBytes);
}

// A list whose every byte is marked, so that untouched bytes show.
callsign::PathList Marked() {
  callsign::PathList list;  // all zero
  for (std::size_t i = 0; i < callsign::kPathEntries; ++i) {
    std::memset(list.entries[i].call, 'Q', callsign::kCallsignChars);
    // Each entry gets its own SSID mark, 0x40 to 0x47, so a byte kept in the wrong entry would
    // show.
    list.entries[i].ssid = static_cast<std::uint8_t>(0x40 + i);
  }
  // A parse with fields writes 0 here and one without leaves 0x99, which tells the two ways out
  // apart.
  list.terminator = 0x99;
  return list;
}

// Expected bytes: the given seven-byte entries, then cleared entries that
// keep the marked SSID bytes, then the terminator.
std::string Expected(std::initializer_list<std::string> entries, std::uint8_t terminator = 0) {
  std::string out;
  for (const auto& e : entries) out += e;
  // Starts at the first entry not given, so the marks agree with Marked: after two given entries
  // the third ends in 0x42.
  for (std::size_t i = entries.size(); i < callsign::kPathEntries; ++i) {
    out += std::string(callsign::kCallsignChars, '\0') + static_cast<char>(0x40 + i);
  }
  return out + static_cast<char>(terminator);
}

TEST(PathListTest, Parse) {
  // The last byte is 0x60 plus twice the SSID: 0x60 + 14 = 0x6E for -7, and 0x66 for -3.
  const std::string ab1cd7("AB1CD \x6E", 7), ab1cd("AB1CD \x60", 7), xy9z("XY9Z  \x60", 7);
  const std::string zero(7, '\0');
  // A refused or blank field shows what the shared record held: XY9Z-16 ends in 0x66 after AB1CD-3
  // but in 0 when it stands alone, because the record starts as zeros.
  static const struct {
    const char* text;
    int result;
    std::string bytes;
  } cases[] = {
      {"ab1cd-7, xy9z", 1, Expected({ab1cd7, xy9z})},
      {",AB1CD,,XY9Z,", 1, Expected({ab1cd, xy9z})},
      {"AB1CD,XY9Z", 1, Expected({ab1cd, xy9z})},
      {"AB1CD, ,XY9Z", 1, Expected({ab1cd, ab1cd, xy9z})},
      {" ,AB1CD", 1, Expected({zero, ab1cd})},
      {"   ", 1, Expected({zero})},
      {"AB1CD-3,XY9Z-16", 1,
       Expected({std::string("AB1CD \x66", 7), std::string("XY9Z  \x66", 7)})},
      {"XY9Z-16", 1, Expected({std::string("XY9Z  \0", 7)})},
      {"AB1CD -3", 1, Expected({ab1cd})},
      {"AB1CD-3 ", 1, Expected({std::string("AB1CD \x66", 7)})},
      {"A,B,C,D,E,F,G,H,I,J", 1,
       Expected({"A     \x60", "B     \x60", "C     \x60", "D     \x60", "E     \x60", "F     \x60",
                 "G     \x60", "H     \x60"})},
  };
  for (const auto& c : cases) {
    callsign::PathList list = Marked();
    char text[300];
    std::strcpy(text, c.text);
    EXPECT_EQ(callsign::ParsePathList(text, list), c.result) << "'" << c.text << "'";
    EXPECT_EQ(Escaped(Bytes(list)), Escaped(c.bytes)) << "'" << c.text << "'";
  }
}

TEST(PathListTest, ParseWithoutFieldsClearsCharactersAndKeepsTheText) {
  // With no field the parse returns before it writes to the text or the terminator, but after it
  // has cleared the characters.
  for (const char* input : {"", ",", ",,,"}) {
    callsign::PathList list = Marked();
    char text[8];
    std::strcpy(text, input);
    EXPECT_EQ(callsign::ParsePathList(text, list), 0) << "'" << input << "'";
    EXPECT_STREQ(text, input);
    EXPECT_EQ(Escaped(Bytes(list)), Escaped(Expected({}, 0x99))) << "'" << input << "'";
  }
}

TEST(PathListTest, Format) {
  auto entry = [](const char* seven) { return std::string(seven, 7); };
  // A list ends at a zero first byte, not at a blank one: the all-blank records print as "-3" and
  // as nothing between two commas. Of 0xEF just the SSID bits count, giving 7.
  static const struct {
    std::string bytes;  // the entries given; the rest of the list is zero
    int result;
    const char* text;
  } cases[] = {
      {"", 0, ""},
      {entry("AB1CD \x6E") + entry("XY9Z  \x60"), 1, "AB1CD-7,XY9Z"},
      {entry("AB1CD \x6E") + std::string(7, '\0') + entry("XY9Z  \x60"), 1, "AB1CD-7"},
      {entry("AB1CD \xEF"), 1, "AB1CD-7"},
      {entry("A     \x60") + entry("      \x66") + entry("      \x60") + entry("B     \x60"), 1,
       "A,-3,,B"},
      {std::string(7, '\0') + entry("AB1CD \x60"), 0, ""},
  };
  for (const auto& c : cases) {
    callsign::PathList list;  // all zero
    std::memcpy(&list, c.bytes.data(), c.bytes.size());
    char text[callsign::kPathTextSize];
    EXPECT_EQ(callsign::FormatPathList(list, text), c.result) << Escaped(c.bytes);
    EXPECT_STREQ(text, c.text) << Escaped(c.bytes);
  }
}

TEST(PathListTest, LongestListIgnoresTheTerminator) {
  callsign::PathList list;
  for (auto& e : list.entries) {
    std::memcpy(e.call, "ABCDEF", callsign::kCallsignChars);
    e.ssid = 0x7E;
  }
  // No record is empty here, so the loop in FormatPathList must end by its count; otherwise it
  // would run on into this byte.
  list.terminator = 0xAB;
  char text[callsign::kPathTextSize];
  std::memset(text, '#', sizeof text);
  EXPECT_EQ(callsign::FormatPathList(list, text), 1);
  std::string expected = "ABCDEF-15";
  for (int i = 1; i < 8; ++i) expected += ",ABCDEF-15";
  // 8 forms of 9 characters and 7 commas make 79, which with the closing zero fills kPathTextSize
  // exactly.
  EXPECT_EQ(expected.size(), 79u);
  EXPECT_EQ(std::string(text), expected);
}

// Lists made only of accepted fields come back unchanged from their text.
TEST(PathListTest, FormatThenParseGivesTheSameEntries) {
  std::mt19937 random(20261222);
  // Lower case would come back as capitals, and a comma, hyphen or blank would split or end the
  // callsign.
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/.";
  for (int round = 0; round < 2000; ++round) {
    callsign::PathList original;
    std::size_t count = 1 + random() % callsign::kPathEntries;
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t length = 1 + random() % callsign::kCallsignChars;
      for (std::size_t j = 0; j < callsign::kCallsignChars; ++j) {
        original.entries[i].call[j] =
            j < length ? static_cast<std::uint8_t>(alphabet[random() % alphabet.size()]) : ' ';
      }
      original.entries[i].ssid =
          callsign::SsidByte(static_cast<int>(random() % (callsign::kMaxSsid + 1)));
    }
    char text[callsign::kPathTextSize];
    callsign::FormatPathList(original, text);
    // Kept before the parse, which puts zeros over the commas in text.
    std::string shown = text;
    callsign::PathList parsed;
    ASSERT_EQ(callsign::ParsePathList(text, parsed), 1) << shown;
    for (std::size_t i = 0; i < callsign::kPathEntries; ++i) {
      EXPECT_EQ(std::memcmp(&parsed.entries[i], &original.entries[i], callsign::kCallsignBytes), 0)
          << shown << " entry " << i;
    }
  }
}

// The fields as ParsePathList takes them, all of them, with the white space
// that starts a field passed over.
TEST(PathListTest, FieldsAsTheParseTakesThem) {
  // White space at the end of a field stays, a blank field comes out empty, and the ninth field is
  // returned as well, since NextPathField has no limit of eight.
  static const struct {
    const char* text;
    const char* fields;  // each field's text, then '|'
  } cases[] = {
      {",A,,B ,", "A|B |"},
      {"  ,\tX", "|X|"},
      {",,,", ""},
      {"A,B,C,D,E,F,G,H,I", "A|B|C|D|E|F|G|H|I|"},
  };
  for (const auto& c : cases) {
    std::string got;
    const char* cursor = c.text;
    callsign::PathField field;
    while (callsign::NextPathField(cursor, field)) {
      EXPECT_LE(field.begin, field.text) << c.text;
      got += std::string(field.text, field.end) + "|";
    }
    EXPECT_EQ(got, c.fields) << c.text;
  }
}

}  // namespace
