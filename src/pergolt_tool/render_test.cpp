/*
 * Checks how the bytes of a configuration block become text. Tests write raw bytes into a block at
 * offsets from the field table, then compare the values, the flags on odd bytes, the exported
 * file, the key listings and the JSON built from them. The field table serves as the reference:
 * the export, the shipped example, the plain text list and the roff list must each name every key
 * in it exactly once. Two helpers split such text into lines for several tests, one pairing key
 * lines with the line above, the other tracking group headings.
 */
#include "toolcore/render.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "testsupport/image_bytes.h"
#include "testsupport/temp_dir.h"
#include "toolcore/export_text.h"
#include "toolcore/key_list.h"

namespace {

using namespace pergolt_tool;

class RenderTest : public ::testing::Test {
 protected:
  // Copies exactly the bytes given and nothing after them, so the rest of the field keeps its
  // content. The key must be in the table and the bytes must fit the field. A value with a zero
  // inside needs a std::string of explicit length, since a plain literal stops at the first zero.
  void Set(const char* key, const std::string& bytes) {
    std::memcpy(block_.bytes + image::FindField(key)->offset, bytes.data(), bytes.size());
  }
  std::vector<std::string> FlagsOf(const char* key) {
    return Flags(*image::FindField(key), block_);
  }
  image::ConfigBlock block_;
};

TEST_F(RenderTest, ValuesAsAConfigurationFileWritesThem) {
  // 0xEF still reads as SSID 7, because bits 1 to 4 hold the number: (0xEF & 0x1E) >> 1 = 7. The
  // flag test below uses the same bytes to show that the other bits are reported.
  Set("DigipeaterCallsign", "AB1CD \xEF");
  Set("DigipeaterAlias", "DIGI  ");
  // Two entries of seven bytes, six characters and an SSID byte: 0x62 is 0x60 + 2 x 1 and 0x64 is
  // 0x60 + 2 x 2, giving WIDE1-1 and WIDE2-2.
  Set("Beacon1Path", std::string("WIDE1 \x62WIDE2 \x64", 14));
  // Low byte first: 0x1170 is 4464.
  Set("Frack", "\x70\x11");
  Set("TxDelay", "\xFF");
  // The zero ends the text, so "junk" must appear in neither the value nor the shown form.
  Set("InfoText", std::string("a\"b\\\x01\xE4\0junk", 11));
  static const struct {
    const char* key;
    std::string value;
    std::string shown;
  } cases[] = {
      {"DigipeaterCallsign", "AB1CD-7", "AB1CD-7"},
      {"DigipeaterAlias", "DIGI", "DIGI"},
      {"Beacon1Path", "WIDE1-1,WIDE2-2", "WIDE1-1,WIDE2-2"},
      {"Beacon2Path", "", "(empty)"},
      {"Frack", "4464", "4464"},
      {"TxDelay", "255", "255"},
      {"InfoText", "a\"b\\\x01\xE4", "\"a\\\"b\\\\\\x01\\xE4\""},
  };
  for (const auto& c : cases) {
    const image::Field& f = *image::FindField(c.key);
    EXPECT_EQ(FieldValue(f, block_), c.value) << c.key;
    EXPECT_EQ(Shown(f, block_, false), c.shown) << c.key;
  }
  // The mask does not follow the length: six bytes of text give eight stars.
  EXPECT_EQ(Shown(*image::FindField("InfoText"), block_, true), "********");
}

TEST_F(RenderTest, FlagsWhatNoConfigurationFileProduces) {
  Set("DigipeaterCallsign", "AB1CD \xEF");
  Set("BeaconDestination", "ab1cd \x60");
  Set("AuxDestination", "AB1CD \x60");
  Set("UIFloodCall", " AB   \x60");
  Set("DigipeaterAlias", "AB CD ");
  // Eight entries of seven bytes and a terminator at offset 56. Entry 2 stays all zero and ends
  // the list, so the characters at offset 14 belong to entry 3, behind the end. 0x63 is odd and so
  // cannot be 0x60 + 2 x SSID.
  std::string path(57, '\0');
  path.replace(0, 7, "WIDE1 \x63");
  path.replace(14, 7, "XY9Z  \x60");
  path[56] = '\x01';
  Set("NorthPath", path);
  Set("InfoText", std::string(81, 'x'));
  static const struct {
    const char* key;
    std::vector<std::string> flags;
  } cases[] = {
      {"DigipeaterCallsign", {"SSID byte 0xEF is not 0x60 + 2 x SSID"}},
      {"BeaconDestination", {"characters 'ab1cd ' are not what a configuration value gives"}},
      {"AuxDestination", {}},
      {"UIFloodCall", {"characters ' AB   ' are not what a configuration value gives"}},
      {"DigipeaterAlias", {"characters 'AB CD ' are not what a configuration value gives"}},
      {"UITraceCall", {}},  // all zero: an empty record
      {"NorthPath",
       {"entry 1: SSID byte 0x63 is not 0x60 + 2 x SSID",
        "entry 3 after the end of the list holds characters", "list terminator is 0x01, not 0x00"}},
      {"InfoText", {"no terminator"}},
      {"Beacon1Text", {}},
  };
  // Whole lists are compared, so an extra flag or a changed order fails too.
  for (const auto& c : cases) EXPECT_EQ(FlagsOf(c.key), c.flags) << c.key;
}

// A callsign whose characters have an empty text form is exported as an
// empty value, which keeps whatever characters the image that reads it
// holds: show notes them exactly when the export cannot bring them back.
TEST(EmptyCallsignTextTest, NotedExactlyWhenTheExportIsNotExact) {
  static const struct {
    std::string bytes;
    bool noted;
  } cases[] = {
      {std::string("\0ABCDE\x0A", 7), true}, {std::string("      \x0E", 7), true},
      {std::string("      \x60", 7), true},  {std::string(" AB   \x00", 7), true},
      {std::string("AB1CD \x6E", 7), false},
  };
  // Must stay a reference into kFields, because the export check below recognises the field by its
  // address.
  const image::Field& f = image::kFields[image::IndexOfKey("BeaconDestination")];
  for (const auto& c : cases) {
    image::ConfigBlock block;
    std::memcpy(block.bytes + f.offset, c.bytes.data(), f.width);
    // Only the flag about characters counts here; a row such as the one ending in 0x0A may also
    // draw one about its SSID byte.
    bool noted = false;
    for (const auto& flag : Flags(f, block)) {
      noted = noted || flag.find("are not what a configuration value gives") != std::string::npos;
    }
    bool inexact = false;
    for (const auto& item : CheckExport(ExportText(block, "x.img", ""), block)) {
      inexact = inexact || item.field == &f;
    }
    EXPECT_EQ(noted, c.noted) << printable::Escaped(c.bytes);
    EXPECT_EQ(inexact, c.noted) << printable::Escaped(c.bytes);
  }
}

// The lines of `text` that set a key, each with the line above it.
std::vector<std::pair<std::string, std::string>> KeyLinesWithComments(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> found;
  std::string above;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Drops blank lines, comment lines and the indented body of a block comment; what is left sets
    // a key.
    if (!line.empty() && line[0] != '/' && line[0] != ' ' && line != "*/") {
      found.emplace_back(above, line);
    }
    // Updated for skipped lines too, so a blank line between a comment and its key gives an empty
    // string and fails the comparison.
    above = line;
    start = end + 1;
  }
  return found;
}

// Each key of an export and of the shipped example is read with its label,
// its sentence and its limits above it, from the field table.
TEST(KeyCommentTest, EveryKeyLineHasItsCommentAbove) {
  image::ConfigBlock block =
      testsupport::BlockOf(testsupport::ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img"));
  std::string exported = ExportText(block, "x.img", "");
  std::string example = testsupport::ReadFile(PERGOLT_SOURCE_DIR "/examples/example.cfg");
  EXPECT_NE(exported.find("\n// TX delay: The delay from keying the transmitter to the first data, "
                          "in the firmware's units. Value: 0 to 255.\nTxDelay = "),
            std::string::npos)
      << exported;
  for (const std::string* text : {&exported, &example}) {
    auto lines = KeyLinesWithComments(*text);
    // With the right count, no unknown key and no key seen twice, every field must be present.
    ASSERT_EQ(lines.size(), image::kFieldCount);
    bool seen[image::kFieldCount] = {};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const image::Field* key =
          image::FindField(lines[i].second.substr(0, lines[i].second.find(' ')).c_str());
      ASSERT_NE(key, nullptr) << lines[i].second;
      const image::Field& f = *key;
      EXPECT_FALSE(seen[image::IndexOf(f)]) << f.key;
      seen[image::IndexOf(f)] = true;
      EXPECT_EQ(lines[i].first, KeyComment(f)) << f.key;
      // The reader takes a longer line in pieces, the second one a line of
      // its own.
      EXPECT_LT(lines[i].first.size(), 255u) << f.key;
      // The comparison with KeyComment alone would pass if KeyComment itself dropped the limits or
      // the sentence.
      EXPECT_NE(lines[i].first.find(LimitText(f)), std::string::npos) << f.key;
      EXPECT_NE(lines[i].first.find(f.words.about), std::string::npos) << f.key;
    }
  }
  EXPECT_TRUE(CheckExport(exported, block).empty());
}

// Each key once, under its own group's heading, the groups in their order;
// `heading` tells a group's line and gives its name.
template <typename Heading>
void ExpectGroupedOnce(const std::string& listing, const std::string& key_prefix, Heading heading) {
  // Only moves forward, so a heading that comes after a later group's runs off the end of kGroups
  // and fails.
  std::size_t group = 0;
  // Needed because index 0 is already a valid group: without it, keys above the first heading
  // would pass as members of that group.
  bool any_group = false;
  int seen[image::kFieldCount] = {};
  for (std::size_t start = 0; start < listing.size();) {
    std::size_t end = listing.find('\n', start);
    std::string line = listing.substr(start, end - start);
    // The listing must end in a newline, as the next line is taken to start right behind one.
    start = end + 1;
    std::string name;
    if (heading(line, name)) {
      while (group < std::size(image::kGroups) && name != image::kGroups[group].name) ++group;
      ASSERT_LT(group, std::size(image::kGroups)) << "out of order or unknown: " << line;
      any_group = true;
      continue;
    }
    // A space after the prefix marks deeper indented text, not a key.
    if (line.rfind(key_prefix, 0) != 0 || line[key_prefix.size()] == ' ') continue;
    std::string key = line.substr(key_prefix.size());
    // "TxDelay: TX delay" is cut to "TxDelay".
    key = key.substr(0, key.find_first_of(": "));
    const image::Field* f = image::FindField(key.c_str());
    ASSERT_NE(f, nullptr) << line;
    ASSERT_TRUE(any_group) << line;
    EXPECT_EQ(f->words.group, image::kGroups[group].group) << key;
    ++seen[image::IndexOf(*f)];
  }
  for (const image::Field& f : image::kFields) EXPECT_EQ(seen[image::IndexOf(f)], 1) << f.key;
}

TEST(KeyListTest, EveryKeyOnceUnderItsGroup) {
  std::string text = KeysAsText();
  ExpectGroupedOnce(text, "  ", [](const std::string& line, std::string& name) {
    name = line;
    return !line.empty() && line[0] != ' ';
  });
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    EXPECT_LE(end - start, 79u) << text.substr(start, end - start);
  }
  EXPECT_NE(text.find("  TxDelay: TX delay\n    The delay from keying the transmitter to the "
                      "first data, in the firmware's\n    units.\n    Value: 0 to 255.\n"),
            std::string::npos)
      << text;

  std::string roff = KeysAsRoff();
  ExpectGroupedOnce(roff, ".B ", [](const std::string& line, std::string& name) {
    name = line.substr(line.rfind(".SS ", 0) == 0 ? 4 : 0);
    return line.rfind(".SS ", 0) == 0;
  });
  // Text that roff would take for a request or an escape is written out.
  for (std::size_t start = 0, end; start < roff.size(); start = end + 1) {
    end = roff.find('\n', start);
    std::string line = roff.substr(start, end - start);
    // Roff takes a line starting with a dot or an apostrophe as a control line, so just these
    // three requests may start that way.
    bool request = line == ".TP" || line.rfind(".B ", 0) == 0 || line.rfind(".SS ", 0) == 0;
    EXPECT_TRUE(request || (line[0] != '.' && line[0] != '\'')) << line;
  }
  EXPECT_NE(roff.find("as WIDE in WIDEn\\-N."), std::string::npos) << roff;

  // What the page and show --json read: the same words as JSON.
  EXPECT_EQ(WordsAsJsonMembers(*image::FindField("Beacon2Text")),
            "\"label\": \"Beacon 2 text\", \"group\": \"Beacon 2\", \"about\": \"The text that "
            "beacon 2 sends.\", \"limits\": \"up to 70 bytes\"");
  EXPECT_EQ(GroupsAsJson().rfind("[\"Station\", \"Beacons\", \"Beacon 1\", ", 0), 0u);
  std::string fields = FieldsAsJson();
  EXPECT_NE(fields.find("\n  {\"key\": \"SysopPassword\", \"kind\": \"text\", \"secret\": true, "
                        "\"label\": \"Sysop password\""),
            std::string::npos)
      << fields;
  std::size_t objects = 0;
  for (std::size_t at = fields.find("{\"key\""); at != std::string::npos;
       at = fields.find("{\"key\"", at + 1)) {
    ++objects;
  }
  EXPECT_EQ(objects, image::kFieldCount);
  // First and last match being the same means a single secret field, the password found above.
  EXPECT_EQ(fields.find("\"secret\": true"), fields.rfind("\"secret\": true"));
  EXPECT_EQ(roff.find("n-N"), std::string::npos) << roff;
}

TEST(JsonStringTest, EveryByteValueIsEscapedOrKept) {
  EXPECT_EQ(JsonString("plain"), "\"plain\"");
  EXPECT_EQ(JsonString("q\"b\\"), "\"q\\\"b\\\\\"");
  // Bytes from 0x80 up are escaped one by one, not decoded as UTF-8, so the output stays ASCII
  // whatever an image holds.
  EXPECT_EQ(JsonString(std::string("\0\x1F\x7F\x80\xFF", 5)),
            "\"\\u0000\\u001F\\u007F\\u0080\\u00FF\"");
}

}  // namespace
