#include "merge/merge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "image/fields.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::Escaped;

const std::string kUseDefaults =
    "\aError: Reading SysopPassword. Use default.\n"
    "\aError: Reading InfoText. Use default.\n"
    "\aError: Reading Beacon1Text. Use default.\n"
    "\aError: Reading Beacon2Text. Use default.\n"
    "\aError: Reading Beacon3Text. Use default.\n";

const std::string kTextsSet =
    "SysopPassword = p\nInfoText = i\nBeacon1Text = 1\nBeacon2Text = 2\nBeacon3Text = 3\n";

class MergeTest : public ::testing::Test {
 protected:
  MergeTest() {
    // A block with every byte set, so that untouched fields show.
    for (std::size_t i = 0; i < kBlockSize; ++i) block_.bytes[i] = static_cast<std::uint8_t>(i);
    std::memcpy(block_.bytes, kSignature, kSignatureSize);
    SetBytes("DigipeaterCallsign", std::string("AB1CD \x6A", 7));
    SetBytes("DigipeaterAlias", "RELAY ");
    original_ = block_;
  }

  int Merge(const std::string& config) {
    std::string path = dir_.File("c.cfg");
    testsupport::WriteFile(path, config);
    return MergeAt(path);
  }

  int MergeAt(const std::string& path) {
    std::FILE* out = std::tmpfile();
    MessageStyle style = ConsoleStyle();
    style.out = out;
    int result = MergeConfiguration(path.c_str(), block_, &style, &outcome_);
    messages_ = Drain(out);
    return result;
  }

  static std::string Drain(std::FILE* out) {
    std::rewind(out);
    std::string text;
    for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
    std::fclose(out);
    return text;
  }

  std::string Bytes(const char* key) const {
    const Field* f = FindField(key);
    return std::string(reinterpret_cast<const char*>(block_.bytes + f->offset), f->width);
  }
  std::string OriginalBytes(const char* key) const {
    const Field* f = FindField(key);
    return std::string(reinterpret_cast<const char*>(original_.bytes + f->offset), f->width);
  }
  void SetBytes(const char* key, const std::string& bytes) {
    std::memcpy(block_.bytes + FindField(key)->offset, bytes.data(), bytes.size());
  }
  // The fields other than `changed` are as they were.
  void ExpectOnlyChanged(std::initializer_list<const char*> changed) {
    for (const Field& f : kFields) {
      bool listed = false;
      for (const char* key : changed) listed = listed || std::strcmp(key, f.key) == 0;
      if (!listed) {
        EXPECT_EQ(Escaped(Bytes(f.key)), Escaped(OriginalBytes(f.key))) << f.key;
      }
    }
    EXPECT_EQ(std::memcmp(block_.bytes, kSignature, kSignatureSize), 0);
  }

  testsupport::TempDir dir_;
  ConfigBlock block_;
  ConfigBlock original_;
  std::string messages_;
  MergeOutcome outcome_;
};

TEST_F(MergeTest, FileSettingNoKeyChangesNothing) {
  EXPECT_EQ(Merge("// nothing here\nUnknownKey = 5\n"), 0);
  EXPECT_EQ(std::memcmp(block_.bytes, original_.bytes, kBlockSize), 0);
  EXPECT_EQ(Escaped(messages_), Escaped(kUseDefaults));
}

TEST_F(MergeTest, UnreadableFileChangesNothing) {
  EXPECT_EQ(MergeAt(dir_.path()), 0);
  EXPECT_EQ(std::memcmp(block_.bytes, original_.bytes, kBlockSize), 0);
  EXPECT_EQ(Escaped(messages_), Escaped(kUseDefaults));
}

TEST_F(MergeTest, PathWithoutEntriesStopsTheMerge) {
  EXPECT_EQ(Merge("DigipeaterCallsign = XY9Z\nBudList = ,\nTalvenCall = ,,\nTxDelay = 5\n"), 1);
  EXPECT_EQ(Escaped(messages_), Escaped("\aError: Reading path ,\n"));
  ASSERT_NE(outcome_.stopped_at, nullptr);
  EXPECT_STREQ(outcome_.stopped_at->key, "BudList");
  EXPECT_STREQ(outcome_.stopped_value, ",");
  // Keys before the stop are merged, the stopping key's list is emptied, and
  // nothing after it is read.
  EXPECT_EQ(Bytes("DigipeaterCallsign"), "XY9Z  \x60");
  std::string emptied = OriginalBytes("BudList");
  for (std::size_t i = 0; i < 8; ++i) std::memset(&emptied[i * 7], 0, 6);
  EXPECT_EQ(Escaped(Bytes("BudList")), Escaped(emptied));
  ExpectOnlyChanged({"DigipeaterCallsign", "BudList"});
}

TEST_F(MergeTest, EmptyPathValueEmptiesTheListAndGoesOn) {
  EXPECT_EQ(Merge("Beacon1Path =\nTxDelay = 5\n" + kTextsSet), 0);
  EXPECT_EQ(messages_, "");
  EXPECT_EQ(Bytes("Beacon1Path")[0], '\0');
  EXPECT_EQ(Bytes("TxDelay"), "\x05");
}

TEST_F(MergeTest, PathValue) {
  EXPECT_EQ(Merge("NorthPath = wide1-1, wide2-2\n"), 0);
  std::string expected = OriginalBytes("NorthPath");
  for (std::size_t i = 0; i < 8; ++i) std::memset(&expected[i * 7], 0, 6);
  expected.replace(0, 14, std::string("WIDE1 \x62WIDE2 \x64", 14));
  expected[56] = '\0';
  EXPECT_EQ(Escaped(Bytes("NorthPath")), Escaped(expected));
}

TEST_F(MergeTest, CallsignKeys) {
  static const struct {
    const char* name;
    std::string config;
    std::string callsign;  // DigipeaterCallsign's seven bytes afterwards
  } cases[] = {
      {"not set keeps every bit", "", std::string("AB1CD \x6A", 7)},
      {"value", "DigipeaterCallsign = xy9z-7\n", "XY9Z  \x6E"},
      {"empty value reduces the SSID byte", "DigipeaterCallsign =\n", "AB1CD \x0A"},
      {"SSID 16 keeps the old SSID bits", "DigipeaterCallsign = XY9Z-16\n", "XY9Z  \x0A"},
      {"an over-long line gives its first 255 characters",
       "DigipeaterCallsign = " + std::string(240, 'x') + "\n", "XXXXXX\x60"},
  };
  for (const auto& c : cases) {
    block_ = original_;
    Merge(c.config);
    EXPECT_EQ(Escaped(Bytes("DigipeaterCallsign")), Escaped(c.callsign)) << c.name;
  }
}

TEST_F(MergeTest, AliasTakesTheCharactersParseForms) {
  static const struct {
    const char* name;
    const char* config;
    const char* alias;
  } cases[] = {
      {"not set", "", "RELAY "},
      {"value", "DigipeaterAlias = digi\n", "DIGI  "},
      {"SSID dropped", "DigipeaterAlias = DIGI-3\n", "DIGI  "},
      {"bad SSID dropped too", "DigipeaterAlias = DIGI-16\n", "DIGI  "},
      {"empty takes the callsign", "DigipeaterAlias =\n", "AB1CD "},
      {"empty takes the new callsign", "DigipeaterCallsign = XY9Z-3\nDigipeaterAlias =\n",
       "XY9Z  "},
  };
  for (const auto& c : cases) {
    block_ = original_;
    Merge(c.config);
    EXPECT_EQ(Bytes("DigipeaterAlias"), c.alias) << c.name;
    // The byte after the alias belongs to the next field and stays.
    EXPECT_EQ(Bytes("BeaconDestination"), OriginalBytes("BeaconDestination")) << c.name;
  }
}

TEST_F(MergeTest, NumbersWrapToTheirWidth) {
  static const struct {
    const char* config;
    const char* key;
    std::string bytes;
  } cases[] = {
      {"TxDelay = 300", "TxDelay", "\x2C"},
      {"FullDuplex = 256", "FullDuplex", std::string(1, '\0')},
      {"Frack = 70000", "Frack", "\x70\x11"},
      {"Retry = -1", "Retry", "\xFF\xFF"},
      {"SlotTime = 0x20", "SlotTime", std::string(2, '\0')},
      {"PPersistance = 12abc", "PPersistance", std::string("\x0C\0", 2)},
      {"PPersistance = 300", "PPersistance", "\x2C\x01"},
      {"Maxframe =", "Maxframe", std::string(2, '\0')},
      {"DuplicateSuppression = 4294967297", "DuplicateSuppression", std::string("\x01\0", 2)},
  };
  for (const auto& c : cases) {
    block_ = original_;
    Merge(std::string(c.config) + "\n");
    EXPECT_EQ(Escaped(Bytes(c.key)), Escaped(c.bytes)) << c.config;
    ExpectOnlyChanged({c.key});
  }
}

TEST_F(MergeTest, TextKeys) {
  const std::string eighty(80, 'i');
  EXPECT_EQ(Merge("InfoText = " + eighty + "\nSysopPassword =\nBeacon1Text = " +
                  std::string(70, 'b') + "\nBeacon2Text = " + std::string(71, 'c') + "\n"),
            0);
  EXPECT_EQ(Escaped(messages_), Escaped("\aError: Reading Beacon2Text. Use default.\n"
                                        "\aError: Reading Beacon3Text. Use default.\n"));
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    bool expected = std::strcmp(kFields[i].key, "Beacon2Text") == 0 ||
                    std::strcmp(kFields[i].key, "Beacon3Text") == 0;
    EXPECT_EQ(outcome_.kept_default[i], expected) << kFields[i].key;
  }
  EXPECT_EQ(Bytes("InfoText"), eighty + '\0');
  std::string password = OriginalBytes("SysopPassword");
  password[0] = '\0';
  EXPECT_EQ(Escaped(Bytes("SysopPassword")), Escaped(password));
  EXPECT_EQ(Bytes("Beacon1Text"), std::string(70, 'b') + '\0');
  ExpectOnlyChanged({"InfoText", "SysopPassword", "Beacon1Text"});
}

TEST_F(MergeTest, TextBehindTheTerminatorStays) {
  SetBytes("Beacon3Text", std::string("long old text\0", 14));
  original_ = block_;
  Merge("Beacon3Text = new\n");
  EXPECT_EQ(Bytes("Beacon3Text").substr(0, 14), std::string("new\0 old text\0", 14));
}

TEST_F(MergeTest, TextFieldWithoutTerminator) {
  SetBytes("InfoText", std::string(81, 'x'));
  original_ = block_;
  static const struct {
    const char* name;
    std::string config;
    std::string field;
  } cases[] = {
      {"not set stays", "", std::string(81, 'x')},
      {"too long empties", "InfoText = " + std::string(81, 'y') + "\n",
       '\0' + std::string(80, 'x')},
      {"value replaces", "InfoText = new\n", std::string("new\0", 4) + std::string(77, 'x')},
  };
  for (const auto& c : cases) {
    block_ = original_;
    Merge(c.config);
    EXPECT_EQ(Escaped(Bytes("InfoText")), Escaped(c.field)) << c.name;
    ExpectOnlyChanged({"InfoText"});
  }
}

TEST_F(MergeTest, WarnCallEqualsAlias) {
  static const struct {
    const char* name;
    std::string call;
    std::string alias;
    int result;
  } cases[] = {
      {"different", "AB1CD \x60", "RELAY ", 0},
      {"same", "AB1CD \x60", "AB1CD ", 1},
      {"SSID plays no part", "AB1CD \x7E", "AB1CD ", 1},
      {"case does not count", "ab1cd \x60", "AB1CD ", 1},
      {"zero bytes compare", std::string("AB\0\0\0\0\x60", 7), std::string("AB\0\0\0\0", 6), 1},
      {"zero against blank", std::string("AB\0\0\0\0\x60", 7), "AB    ", 0},
      {"high bytes are exact", "\xE4     \x60", "\xC4     ", 0},
  };
  for (const auto& c : cases) {
    SetBytes("DigipeaterCallsign", c.call);
    SetBytes("DigipeaterAlias", c.alias);
    std::FILE* out = std::tmpfile();
    MessageStyle style = ConsoleStyle();
    style.out = out;
    EXPECT_EQ(WarnCallEqualsAlias(block_, &style), c.result) << c.name;
    EXPECT_EQ(Drain(out), c.result ? "\aWarning: Digipeater Callsign and Alias are equal!\n\n" : "")
        << c.name;
  }
}

}  // namespace
