#include "merge/field_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testsupport/temp_dir.h"

namespace {

using testsupport::Escaped;

// Each form from the field's bytes alone: the bytes around the field are
// 0x41 ('A'), so that a form that reads past its field shows it.
TEST(FieldTextTest, EachKindFromItsBytes) {
  static const struct {
    const char* key;
    std::string bytes;
    const char* text;
  } cases[] = {
      {"DigipeaterCallsign", std::string("AB1CD \x6E", 7), "AB1CD-7"},
      // Only the SSID bits of the byte count.
      {"DigipeaterCallsign", std::string("AB1CD \xEF", 7), "AB1CD-7"},
      {"DigipeaterCallsign", std::string("AB1CD \x60", 7), "AB1CD"},
      {"BeaconDestination", std::string("      \x66", 7), "-3"},
      {"BeaconDestination", std::string("AB\0\0\0\0\x6A", 7), "AB"},
      {"AuxDestination", std::string(7, '\0'), ""},
      {"DigipeaterAlias", "AB CD ", "AB"},
      {"DigipeaterAlias", "RELAY1", "RELAY1"},
      {"DigipeaterAlias", std::string(6, '\0'), ""},
      {"Beacon1Path", std::string("AB1CD \x6EXY9Z  \x60", 14) + std::string(43, '\0'),
       "AB1CD-7,XY9Z"},
      {"NorthPath", std::string(57, '\0'), ""},
      {"TxDelay", "\xFF", "255"},
      {"FullDuplex", std::string(1, '\0'), "0"},
      {"PPersistance", "\x2C\x01", "300"},
      {"Retry", "\xFF\xFF", "65535"},
      {"InfoText", std::string("hello\0junk", 10), "hello"},
      {"SysopPassword", std::string(1, '\0'), ""},
  };
  for (const auto& c : cases) {
    const image::Field& f = *image::FindField(c.key);
    ASSERT_LE(c.bytes.size(), f.width) << c.key;
    image::ConfigBlock block;
    std::memset(block.bytes, 'A', image::kBlockSize);
    std::memcpy(block.bytes + f.offset, c.bytes.data(), c.bytes.size());
    char text[merge::kFieldTextSize];
    std::size_t length = merge::FieldText(f, block, text);
    EXPECT_EQ(Escaped(text), Escaped(c.text)) << c.key << " " << Escaped(c.bytes);
    EXPECT_EQ(length, std::strlen(c.text)) << c.key << " " << Escaped(c.bytes);
  }
}

// A text field without a terminator gives its whole width and no byte of
// the field after it.
TEST(FieldTextTest, TextWithoutTerminatorStopsAtItsWidth) {
  for (const char* key : {"InfoText", "Beacon3Text"}) {
    const image::Field& f = *image::FindField(key);
    image::ConfigBlock block;
    std::memset(block.bytes, 'x', image::kBlockSize);
    char text[merge::kFieldTextSize];
    EXPECT_EQ(merge::FieldText(f, block, text), f.width) << key;
    EXPECT_EQ(std::string(text), std::string(f.width, 'x')) << key;
  }
}

}  // namespace
