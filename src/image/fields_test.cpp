#include "image/fields.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "textconfig/reader.h"

namespace {

// The layout is asserted at compile time; these pin what the table's users
// rely on beyond it: how many keys of each kind, and where the reading
// order leaves the block's.
TEST(FieldsTest, KindsAndReadingOrder) {
  // Indexed by the kind's numeric value, so a seventh kind needs a larger array. The expected
  // counts add up to 51, which makes index 50 below the last entry.
  int counts[6] = {};
  for (const image::Field& f : image::kFields) ++counts[static_cast<int>(f.kind)];
  EXPECT_EQ(counts[static_cast<int>(image::FieldKind::kCallsign)], 5);
  EXPECT_EQ(counts[static_cast<int>(image::FieldKind::kAlias)], 1);
  EXPECT_EQ(counts[static_cast<int>(image::FieldKind::kPath)], 12);
  EXPECT_EQ(counts[static_cast<int>(image::FieldKind::kNumber8)], 2);
  EXPECT_EQ(counts[static_cast<int>(image::FieldKind::kNumber16)], 26);
  EXPECT_EQ(counts[static_cast<int>(image::FieldKind::kText)], 5);

  EXPECT_STREQ(image::kFields[0].key, "DigipeaterCallsign");
  EXPECT_STREQ(image::kFields[1].key, "DigipeaterAlias");
  EXPECT_STREQ(image::kFields[12].key, "BudList");
  EXPECT_STREQ(image::kFields[13].key, "TalvenCall");
  EXPECT_STREQ(image::kFields[38].key, "AuxRate");
  EXPECT_STREQ(image::kFields[39].key, "DuplicateSuppression");
  EXPECT_EQ(image::kFields[39].offset, 753);
  EXPECT_STREQ(image::kFields[50].key, "Beacon3Text");

  // TalvenCall comes before BudList in the block but after it in reading order, and
  // DuplicateSuppression moves from 29 here to 39 there. A position in one order therefore can't
  // be used as an index into the other.
  EXPECT_STREQ(image::kBlockOrder[12]->key, "TalvenCall");
  EXPECT_STREQ(image::kBlockOrder[13]->key, "BudList");
  EXPECT_STREQ(image::kBlockOrder[29]->key, "DuplicateSuppression");
}

// The longest value that pergolt takes for each key: a number's text up to
// 80 characters, each text as long as its field, the others 256.
TEST(FieldsTest, LookupSizesAndTheSecret) {
  static const struct {
    const char* key;
    unsigned lookup_size;
  } texts[] = {{"SysopPassword", 80},
               {"InfoText", 80},
               {"Beacon1Text", 70},
               {"Beacon2Text", 70},
               {"Beacon3Text", 70}};
  for (const auto& t : texts) {
    const image::Field* f = image::FindField(t.key);
    ASSERT_NE(f, nullptr) << t.key;
    EXPECT_EQ(f->lookup_size, t.lookup_size) << t.key;
  }
  // The kinds other than text have no size of their own, so the number test alone picks 80 or 256.
  // The secret mark is compared for text fields too, and must be set on SysopPassword and nowhere
  // else.
  for (const image::Field& f : image::kFields) {
    if (f.kind != image::FieldKind::kText) {
      EXPECT_EQ(f.lookup_size, image::IsNumber(f) ? 80u : 256u) << f.key;
    }
    EXPECT_EQ(f.secret, std::strcmp(f.key, "SysopPassword") == 0) << f.key;
  }
}

TEST(FieldsTest, FindFieldIgnoresCase) {
  ASSERT_NE(image::FindField("txdelay"), nullptr);
  EXPECT_EQ(image::FindField("txdelay")->offset, 733);
  EXPECT_EQ(image::FindField("UIFLOODOPTIONS"), image::FindField("UIFLOODOptions"));
  // A key has to match over its whole length: a front part of one finds nothing, and neither does
  // the empty string.
  EXPECT_EQ(image::FindField("TxDela"), nullptr);
  EXPECT_EQ(image::FindField(""), nullptr);
  EXPECT_EQ(&image::kFields[image::IndexOfKey("TxDelay")], image::FindField("TXDELAY"));
  // Unlike FindField, IndexOfKey compares case exactly. It reports a miss as kFieldCount, one past
  // the last index, so a caller has to test for that before indexing kFields.
  EXPECT_EQ(image::IndexOfKey("txdelay"), image::kFieldCount);
}

// Numbers are stored modulo their width, low byte first, and touch no byte
// beside their own.
// Each key's own lines, and lines of a key that another key begins, as the
// reader takes them: one answer for all keys must be each key's own.
TEST(FieldsTest, FieldsNamedByALineAreThoseTheReaderGivesIt) {
  static const char* const kShapes[] = {"%s = 1", "%s=1",  "%s",   "%sx = 1", "%sx",
                                        " = %s",  "%s\t=", "%s 1", "x%s"};
  for (const image::Field& f : image::kFields) {
    std::string key = f.key;
    for (const std::string& name : {key, key.substr(0, key.size() - 1), std::string("bEACON1")}) {
      for (const char* shape : kShapes) {
        char line[128];
        std::snprintf(line, sizeof line, shape, name.c_str());
        const char* end = line + std::strlen(line);
        std::uint64_t named = image::FieldsNamedBy(line, end);
        for (std::size_t i = 0; i < image::kFieldCount; ++i) {
          ASSERT_EQ((named >> i) & 1, textconfig::MatchName(line, image::kFields[i].key, end))
              << "line '" << line << "', key " << image::kFields[i].key;
        }
      }
    }
  }
  const char line[] = "txdelay = 30";
  EXPECT_EQ(image::FieldsNamedBy(line, line + sizeof line - 1),
            std::uint64_t{1} << image::IndexOfKey("TxDelay"));
}

// Numbers are stored modulo their width, low byte first, and touch no byte
// beside their own.
TEST(FieldsTest, NumbersKeepTheirLowBits) {
  // One-byte fields keep the value modulo 256, so 300 becomes 300 - 256 = 44. Two-byte fields keep
  // it modulo 65536, so 70000 becomes 4464, while 300 fits and stays as it is.
  static const struct {
    const char* key;
    std::uint32_t value;
    std::uint16_t stored;
  } cases[] = {
      {"TxDelay", 300, 44},   {"FullDuplex", 256, 0},        {"PPersistance", 300, 300},
      {"Frack", 70000, 4464}, {"Retry", 0xFFFFFFFF, 0xFFFF}, {"PreemptedDigipeat", 0x12345, 0x2345},
  };
  for (const auto& c : cases) {
    const image::Field& f = *image::FindField(c.key);
    image::ConfigBlock block;
    // Filled with a pattern instead of zeros, so that a write that strays into a neighbouring byte
    // shows up below.
    std::memset(block.bytes, 0xA5, image::kBlockSize);
    image::WriteNumber(block, f, c.value);
    EXPECT_EQ(image::ReadNumber(block, f), c.stored) << c.key << " " << c.value;
    EXPECT_EQ(block.bytes[f.offset], c.stored & 0xFF) << c.key;
    if (f.width == 2) {
      EXPECT_EQ(block.bytes[f.offset + 1], c.stored >> 8) << c.key;
    }
    // Reading the byte on either side needs a field that neither starts at offset 0 nor ends at
    // the block's last byte; a new case has to keep to that.
    EXPECT_EQ(block.bytes[f.offset - 1], 0xA5) << c.key;
    EXPECT_EQ(block.bytes[f.offset + f.width], 0xA5) << c.key;
  }
}

}  // namespace

namespace {

// The words a person reads for each kind, made from the codec's limits.
TEST(FieldsTest, LimitsInWords) {
  static const struct {
    const char* key;
    const char* words;
  } cases[] = {
      {"DigipeaterCallsign", "up to six characters, and an SSID of 0 to 15 after a hyphen"},
      {"DigipeaterAlias", "up to six characters; an SSID is dropped"},
      {"NorthPath", "up to eight callsigns, separated by commas"},
      {"TxDelay", "0 to 255"},
      {"Frack", "0 to 65535"},
      {"SysopPassword", "up to 80 bytes"},
      {"Beacon3Text", "up to 70 bytes"},
  };
  for (const auto& c : cases) {
    char text[image::kLimitTextSize];
    EXPECT_STREQ(image::LimitText(*image::FindField(c.key), text), c.words) << c.key;
  }
}

// Pins where words give way to digits, with twelve spelled out and 13 not. The suffix can't follow
// the last digit alone: 101 gives 101st, but 111 and 112 take "th" like 13.
TEST(FieldsTest, CountsAndOrdinalsInWords) {
  static const struct {
    unsigned n;
    const char* count;
    const char* ordinal;
  } cases[] = {
      {1, "one", "first"},   {8, "eight", "eighth"}, {12, "twelve", "twelfth"},
      {13, "13", "13th"},    {21, "21", "21st"},     {22, "22", "22nd"},
      {23, "23", "23rd"},    {111, "111", "111th"},  {112, "112", "112th"},
      {101, "101", "101st"},
  };
  for (const auto& c : cases) {
    char text[image::kLimitTextSize];
    EXPECT_STREQ(image::CountWord(c.n, text), c.count) << c.n;
    EXPECT_STREQ(image::OrdinalWord(c.n, text), c.ordinal) << c.n;
  }
}

// Each beacon's group holds all that is its own, every group is shown with
// something in it, and no two fields read alike.
TEST(FieldsTest, GroupsAndLabels) {
  static const struct {
    image::FieldGroup group;
    const char* n;
  } beacons[] = {{image::FieldGroup::kBeacon1, "1"},
                 {image::FieldGroup::kBeacon2, "2"},
                 {image::FieldGroup::kBeacon3, "3"}};
  for (const auto& b : beacons) {
    for (const char* part : {"Path", "Text", "Interval", "Offset"}) {
      // Builds names such as Beacon1Path, so the twelve combinations must exist as keys; the
      // lookup result is used without a null test.
      std::string key = std::string("Beacon") + b.n + part;
      EXPECT_EQ(image::FindField(key.c_str())->words.group, b.group) << key;
    }
  }
  for (const image::Group& g : image::kGroups) {
    int members = 0;
    // The comparison adds 1 for a field of this group and 0 for another.
    for (const image::Field& f : image::kFields) members += f.words.group == g.group;
    EXPECT_GT(members, 0) << g.name;
    EXPECT_STREQ(image::GroupName(g.group), g.name);
  }
  for (const image::Field& a : image::kFields) {
    EXPECT_NE(std::strchr(a.words.about, '.'), nullptr) << a.key;
    for (const image::Field& b : image::kFields) {
      // Skips the entry itself by address, not by key, so two separate entries with equal wording
      // are still caught.
      if (&a == &b) continue;
      EXPECT_STRNE(a.words.label, b.words.label) << a.key << " " << b.key;
      EXPECT_STRNE(a.words.about, b.words.about) << a.key << " " << b.key;
    }
  }
}

}  // namespace
