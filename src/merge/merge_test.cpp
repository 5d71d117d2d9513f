/*
 * Checks how a configuration text is merged into a parameter block: the bytes that change, the
 * messages printed, the result and what an observer is told. The fixture gives each test a block
 * of known bytes and keeps a copy; a merge changes block_ in place, and later comparisons go
 * against original_. Merge passes the text through a file and MergeFromMemory from a buffer, and
 * both leave the printed output in messages_. Loops that merge case after case copy original_ back
 * into block_ first, and a test that alters the starting block for such comparisons must copy it
 * to original_ too.
 */
#include "merge/merge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/fields.h"
#include "platform/file.h"
#include "testsupport/fault.h"
#include "testsupport/image_bytes.h"
#include "testsupport/temp_dir.h"
#include "textconfig/line_reader.h"

namespace {

using testsupport::Escaped;

// What a merge says of each text that no line sets.
const std::string kUseDefaults = [] {
  std::string all;
  for (const std::string& key : testsupport::TextKeys()) {
    all += "\aError: Reading " + key + ". Use default.\n";
  }
  return all;
}();

// Added to a configuration where a test wants no "Use default" notes, so that messages_ holds just
// what else was printed.
const std::string kTextsSet = testsupport::SetTexts("t");

// Keeps every report, with copies of the bytes that its pointers show.
struct Recorder : merge::MergeObserver {
  struct Entry {
    std::string key;
    int result;
    std::uint32_t line;
    std::string value;
    std::string before;
    std::string after;
    bool stops;
    bool kept_default;
  };
  std::vector<Entry> entries;
  // The widths come from the field, not from a terminator, because a field's bytes may include
  // zeros. Copying here lets the entries be compared after the merge has gone on changing the
  // block.
  void OnKey(const merge::KeyReport& r) override {
    const auto* before = reinterpret_cast<const char*>(r.before);
    const auto* after = reinterpret_cast<const char*>(r.after);
    entries.push_back({r.field->key, r.lookup_result, r.line_number, r.value,
                       std::string(before, r.field->width), std::string(after, r.field->width),
                       r.stops_merge, r.kept_default});
  }
  // Gives the first report for the key, or null if the merge stopped before reaching it. The
  // pointer leads into entries, so a further report may invalidate it.
  const Entry* Find(const char* key) const {
    for (const auto& e : entries) {
      if (e.key == key) return &e;
    }
    return nullptr;
  }
};

class MergeTest : public ::testing::Test {
 protected:
  // Byte i holds i modulo 256, so neighbouring fields differ and a write that strays shows up. The
  // callsign's seventh byte, 0x6A, is 0x60 plus SSID 5 shifted left by one. The copy to original_
  // has to come last, after these fixed values are in.
  MergeTest() {
    // A block with every byte set, so that untouched fields show.
    for (std::size_t i = 0; i < image::kBlockSize; ++i)
      block_.bytes[i] = static_cast<std::uint8_t>(i);
    std::memcpy(block_.bytes, image::kSignature, image::kSignatureSize);
    SetBytes("DigipeaterCallsign", std::string("AB1CD \x6A", 7));
    SetBytes("DigipeaterAlias", "RELAY ");
    original_ = block_;
  }

  int Merge(const std::string& config) {
    std::string path = dir_.File("c.cfg");
    testsupport::WriteFile(path, config);
    return MergeAt(path);
  }

  // Takes a path rather than a text, so a test can name something that is not a readable file.
  // messages_ is replaced each time and holds the latest merge only, while stop_ is not reset and
  // keeps an earlier stop.
  int MergeAt(const std::string& path) {
    std::FILE* out = testsupport::OpenScratchStream(dir_);
    messages::MessageStyle style = messages::ConsoleStyle();
    style.out = out;
    int result =
        merge::MergeConfiguration(textconfig::Source::File(path.c_str()), block_, &style, &stop_);
    messages_ = testsupport::ReadBackAndClose(out);
    return result;
  }

  // Merges `config` from memory, in `style` (ConsoleStyle's when null),
  // telling `observer`.
  int MergeFromMemory(const std::string& config, merge::MergeObserver* observer,
                      const messages::MessageStyle* style = nullptr) {
    std::FILE* out = testsupport::OpenScratchStream(dir_);
    // The style is copied so that its stream can be replaced: a caller chooses the prefixes, but
    // the output still lands in messages_.
    messages::MessageStyle used = style != nullptr ? *style : messages::ConsoleStyle();
    used.out = out;
    int result = merge::MergeConfiguration(textconfig::Source::Memory(config.data(), config.size()),
                                           block_, &used, observer);
    messages_ = testsupport::ReadBackAndClose(out);
    return result;
  }

  std::string Bytes(const char* key) const { return testsupport::GetField(block_, key); }
  std::string OriginalBytes(const char* key) const { return testsupport::GetField(original_, key); }
  void SetBytes(const char* key, const std::string& bytes) {
    testsupport::SetField(block_, key, bytes);
  }
  // The fields other than `changed` are as they were.
  void ExpectOnlyChanged(std::initializer_list<const char*> changed) {
    // A listed field is merely left out of the comparison; that it did change, and to what, is for
    // the test to check. Fields are compared escaped so that a failure prints readable bytes.
    for (const image::Field& f : image::kFields) {
      bool listed = false;
      for (const char* key : changed) listed = listed || std::strcmp(key, f.key) == 0;
      if (!listed) {
        EXPECT_EQ(Escaped(Bytes(f.key)), Escaped(OriginalBytes(f.key))) << f.key;
      }
    }
    EXPECT_EQ(std::memcmp(block_.bytes, image::kSignature, image::kSignatureSize), 0);
  }

  testsupport::TempDir dir_;
  image::ConfigBlock block_;
  image::ConfigBlock original_;
  std::string messages_;
  // The key that stopped a merge of a file, and its value.
  struct Stop : merge::MergeObserver {
    // Ignores the reports of keys that let the merge go on, so a null `at` means that no merge of
    // this fixture has stopped yet.
    void OnKey(const merge::KeyReport& r) override {
      if (!r.stops_merge) return;
      at = r.field;
      value = r.value;
    }
    const image::Field* at = nullptr;
    std::string value;
  } stop_;
};

TEST_F(MergeTest, FileSettingNoKeyChangesNothing) {
  EXPECT_EQ(Merge("// nothing here\nUnknownKey = 5\n"), 0);
  EXPECT_EQ(std::memcmp(block_.bytes, original_.bytes, image::kBlockSize), 0);
  EXPECT_EQ(Escaped(messages_), Escaped(kUseDefaults));
}

TEST_F(MergeTest, UnreadableFileChangesNothing) {
  // A directory takes the place of the file. The result is 0 with a note for each text key, just
  // as for a file that sets nothing, whereas a read that fails later gives kSourceNotRead.
  EXPECT_EQ(MergeAt(dir_.path()), 0);
  EXPECT_EQ(std::memcmp(block_.bytes, original_.bytes, image::kBlockSize), 0);
  EXPECT_EQ(Escaped(messages_), Escaped(kUseDefaults));
}

// All keys are found before any is stored: a file cut short by a read error
// leaves every field, the ones it had set included, and prints nothing.
TEST_F(MergeTest, ReadErrorChangesNothing) {
  // The filler brings the file to three chunks, so one read cannot take it in and the second, made
  // to fail, comes while there is still text left. A count of 2 shows that no further read
  // followed the failed one.
  std::string config = "TxDelay = 5\n" + kTextsSet;
  while (config.size() < 3 * textconfig::kChunkSize) config += "// filler\n";
  int result;
  {
    testsupport::Fault fail_second_read(platform::Op::kRead, 2);
    result = Merge(config + "Frack = 9\n");
    EXPECT_EQ(testsupport::Fault::seen(), 2);
  }
  EXPECT_EQ(result, merge::kSourceNotRead);
  EXPECT_EQ(std::memcmp(block_.bytes, original_.bytes, image::kBlockSize), 0);
  EXPECT_EQ(Escaped(messages_), "");
}

// A line without "=" belongs to every key whose name begins it.
TEST_F(MergeTest, OneLineDecidesEachKeyThatBeginsIt) {
  Recorder seen;
  EXPECT_EQ(MergeFromMemory("TALVENCallSubstitution 5\nTalvenCall = X1\n" + kTextsSet, &seen), 0);
  ASSERT_NE(seen.Find("TalvenCall"), nullptr);
  EXPECT_EQ(seen.Find("TalvenCall")->line, 1u);
  EXPECT_EQ(seen.Find("TalvenCall")->value, "Substitution 5");
  EXPECT_EQ(Bytes("TalvenCall").substr(0, 8), std::string("SUBSTI`\0", 8));
  EXPECT_EQ(Bytes("TALVENCallSubstitution"), std::string("\x05\x00", 2));
}

TEST_F(MergeTest, PathWithoutEntriesStopsTheMerge) {
  EXPECT_EQ(Merge("DigipeaterCallsign = XY9Z\nBudList = ,\nTalvenCall = ,,\nTxDelay = 5\n"), 1);
  EXPECT_EQ(Escaped(messages_), Escaped("\aError: Reading path ,\n"));
  ASSERT_NE(stop_.at, nullptr);
  EXPECT_STREQ(stop_.at->key, "BudList");
  EXPECT_EQ(stop_.value, ",");
  // Keys before the stop are merged, the stopping key's list is emptied, and
  // nothing after it is read.
  EXPECT_EQ(Bytes("DigipeaterCallsign"), "XY9Z  \x60");
  std::string emptied = OriginalBytes("BudList");
  // A path list has eight entries of seven bytes. Emptying clears the six characters of each, at
  // 0, 7, 14 and so on to 49, and leaves every seventh byte, as well as byte 56 behind the list,
  // as it was.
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

// Two entries fill the first 14 bytes in capitals, with 0x62 for SSID 1 and 0x64 for SSID 2. The
// other six lose their characters but keep their seventh byte. Byte 56 becomes zero, which it does
// not when a path stops the merge.
TEST_F(MergeTest, PathValue) {
  EXPECT_EQ(Merge("NorthPath = wide1-1, wide2-2\n"), 0);
  std::string expected = OriginalBytes("NorthPath");
  for (std::size_t i = 0; i < 8; ++i) std::memset(&expected[i * 7], 0, 6);
  expected.replace(0, 14, std::string("WIDE1 \x62WIDE2 \x64", 14));
  expected[56] = '\0';
  EXPECT_EQ(Escaped(Bytes("NorthPath")), Escaped(expected));
}

// An SSID byte is 0x60 plus twice the SSID, so -7 gives 0x6E. With an empty value or an SSID out
// of range, just the old SSID bits are left, 0x6A becoming 0x0A. A key that is not set leaves 0x6A
// whole. In the over-long case the line has 261 characters; 234 of the x's are within the first
// 255, and six are stored.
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

// An alias is six characters with no SSID byte, so any SSID is dropped, even one that is out of
// range. An empty value copies the callsign as already merged, which is why the callsign must be
// handled before the alias.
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

// The digits are read up to the first other character, so 0x20 gives 0 and 12abc gives 12. What
// does not fit is cut off at the top: 300 is 0x12C and leaves 0x2C in one byte; 70000 is 0x11170
// and leaves 0x1170 in two, stored low byte first as 70 11. 4294967297 is 2^32 + 1 and leaves 1.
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

// Lengths at the edge: 80 characters fit InfoText and 70 fit a beacon text, each with its
// terminator, while 71 are refused and the old text stays. An empty value is not a refusal: it
// clears the first byte of SysopPassword and prints no note.
TEST_F(MergeTest, TextKeys) {
  const std::string eighty(80, 'i');
  Recorder seen;
  EXPECT_EQ(MergeFromMemory("InfoText = " + eighty +
                                "\nSysopPassword =\nBeacon1Text = " + std::string(70, 'b') +
                                "\nBeacon2Text = " + std::string(71, 'c') + "\n",
                            &seen),
            0);
  EXPECT_EQ(Escaped(messages_), Escaped("\aError: Reading Beacon2Text. Use default.\n"
                                        "\aError: Reading Beacon3Text. Use default.\n"));
  ASSERT_EQ(seen.entries.size(), image::kFieldCount);
  for (const auto& e : seen.entries) {
    bool expected = e.key == "Beacon2Text" || e.key == "Beacon3Text";
    EXPECT_EQ(e.kept_default, expected) << e.key;
  }
  EXPECT_EQ(Bytes("InfoText"), eighty + '\0');
  std::string password = OriginalBytes("SysopPassword");
  password[0] = '\0';
  EXPECT_EQ(Escaped(Bytes("SysopPassword")), Escaped(password));
  EXPECT_EQ(Bytes("Beacon1Text"), std::string(70, 'b') + '\0');
  ExpectOnlyChanged({"InfoText", "SysopPassword", "Beacon1Text"});
}

// Storing "new" writes four bytes, its terminator included, over "long"; the rest of the old text
// stays behind it.
TEST_F(MergeTest, TextBehindTheTerminatorStays) {
  SetBytes("Beacon3Text", std::string("long old text\0", 14));
  original_ = block_;
  Merge("Beacon3Text = new\n");
  EXPECT_EQ(Bytes("Beacon3Text").substr(0, 14), std::string("new\0 old text\0", 14));
}

// All 81 bytes of InfoText are filled, so the field holds no zero byte. Leaving the key out keeps
// it so, but an 81-character value, too long to store, turns the first byte into zero and leaves
// the other 80.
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

// The comparison covers the six characters and leaves out the SSID byte. ASCII letters match in
// either case, but 0xE4 and 0xC4 differ although they are likewise 0x20 apart, and a zero byte is
// not taken for a blank. The expected output ends in two line ends, the second from the style's
// after_warning.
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
    std::FILE* out = testsupport::OpenScratchStream(dir_);
    messages::MessageStyle style = messages::ConsoleStyle();
    style.out = out;
    EXPECT_EQ(merge::WarnCallEqualsAlias(block_, &style), c.result) << c.name;
    EXPECT_EQ(testsupport::ReadBackAndClose(out),
              c.result ? "\aWarning: Digipeater Callsign and Alias are equal!\n\n" : "")
        << c.name;
  }
}

// Keys that the configuration does not set are reported as well, so there is one entry for each
// field, in the order of kFields whatever the order of the lines.
TEST_F(MergeTest, ObserverSeesEveryKeyInOrderWithItsBytes) {
  Recorder seen;
  const std::string config =
      "DigipeaterCallsign = xy9z-3\nDigipeaterAlias =\nNorthPath = wide1-1\n" +
      std::string("TxDelay = 300\nBeacon2Text = hi\n");
  EXPECT_EQ(MergeFromMemory(config, &seen), 0);
  ASSERT_EQ(seen.entries.size(), image::kFieldCount);
  for (std::size_t i = 0; i < image::kFieldCount; ++i) {
    const auto& e = seen.entries[i];
    const char* key = image::kFields[i].key;
    EXPECT_EQ(e.key, key);
    // No field is written twice, so each one's bytes before its key are
    // those it came with, and after it those it ends with.
    EXPECT_EQ(Escaped(e.before), Escaped(OriginalBytes(key))) << key;
    EXPECT_EQ(Escaped(e.after), Escaped(Bytes(key))) << key;
    EXPECT_FALSE(e.stops) << key;
  }
  ExpectOnlyChanged(
      {"DigipeaterCallsign", "DigipeaterAlias", "NorthPath", "TxDelay", "Beacon2Text"});
}

TEST_F(MergeTest, ObserverGetsTheLookupAsTheReaderGaveIt) {
  static const struct {
    const char* name;
    std::string config;
    const char* key;
    int result;
    std::uint32_t line;
    std::string value;
    bool kept_default = false;  // only a text key without a value
  } cases[] = {
      {"callsign as written", "DigipeaterCallsign = ab1cd-7\n", "DigipeaterCallsign", 1, 1,
       "ab1cd-7"},
      {"callsign not set", "TxDelay = 1\n", "DigipeaterCallsign", 0, 0, ""},
      {"callsign empty", "x\nDigipeaterCallsign =\n", "DigipeaterCallsign", -1, 2, ""},
      {"alias with its SSID", "DigipeaterAlias = digi-3\n", "DigipeaterAlias", 1, 1, "digi-3"},
      {"path before it is split", "\n\nNorthPath = wide1-1, wide2-2 \n", "NorthPath", 1, 3,
       "wide1-1, wide2-2 "},
      {"number's text", "// c\r\n/* a\nb */\r\nTxDelay = 300x\r\n", "TxDelay", 1, 4, "300x"},
      {"number run into its key", "DigipeaterEnable5\n", "DigipeaterEnable", 1, 1, "5"},
      {"number too long", "Frack = " + std::string(81, '1') + "\n", "Frack", 0, 1, ""},
      {"number not set", "", "Frack", 0, 0, ""},
      {"number empty", "Frack =\n", "Frack", -1, 1, ""},
      {"text with its quotes", "InfoText = \"hi\" \n", "InfoText", 1, 1, "\"hi\" "},
      {"text empty", "SysopPassword =\n", "SysopPassword", -1, 1, ""},
      {"text too long", "Beacon1Text = " + std::string(71, 'b') + "\n", "Beacon1Text", 0, 1, "",
       true},
      {"text not set", "", "InfoText", 0, 0, "", true},
      {"the first line decides", "UIPID = 5\nUIPID = 6\n", "UIPID", 1, 1, "5"},
      {"the rest of a long line", std::string(255, ' ') + "UIPID 9\n", "UIPID", 1, 1, "9"},
  };
  for (const auto& c : cases) {
    block_ = original_;
    Recorder seen;
    MergeFromMemory(c.config, &seen);
    const auto* e = seen.Find(c.key);
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->result, c.result) << c.name;
    EXPECT_EQ(e->line, c.line) << c.name;
    EXPECT_EQ(Escaped(e->value), Escaped(c.value)) << c.name;
    EXPECT_EQ(e->kept_default, c.kept_default) << c.name;
  }
}

TEST_F(MergeTest, ObserverHearsOfThePathThatStopsAndNothingAfter) {
  Recorder seen;
  EXPECT_EQ(MergeFromMemory("BudList = ,\nTalvenCall = ,,\nTxDelay = 5\n", &seen), 1);
  ASSERT_FALSE(seen.entries.empty());
  const auto& last = seen.entries.back();
  EXPECT_EQ(last.key, "BudList");
  EXPECT_TRUE(last.stops);
  EXPECT_EQ(last.value, ",");
  EXPECT_EQ(last.line, 1u);
  EXPECT_EQ(Escaped(last.after), Escaped(Bytes("BudList")));
  // The reports end with BudList's own, so their number is its index in kFields plus one, although
  // TxDelay is set further down.
  EXPECT_EQ(seen.entries.size(), image::IndexOf(*image::FindField("BudList")) + 1);
  for (std::size_t i = 0; i + 1 < seen.entries.size(); ++i) EXPECT_FALSE(seen.entries[i].stops);
}

TEST_F(MergeTest, MemoryAndFileGiveTheSameMerge) {
  // The inputs where the two sources could part: nothing at all, CR LF ends, a comment left open
  // over lines, a 0x1A byte, a path that stops the merge, and a zero byte inside a line. The last
  // needs its length of 31 given, or the string would end at that zero.
  static const std::string configs[] = {
      "",
      "DigipeaterCallsign = xy9z-3\r\nDigipeaterAlias\r\nBeacon1Path = a,b-1,,c\r\n" + kTextsSet,
      "/* open\nTxDelay = 9\n*/ UIPID = 4\nUIPID = 5\x1A\nFrack = 3\n",
      "EastPath = ,\nInfoText = x\n",
      std::string("Retry = 7\0 8\nBeacon3Text = a\rb\n", 31),
  };
  for (const auto& config : configs) {
    block_ = original_;
    int from_file = Merge(config);
    // Both results must be set aside here, since the merge from memory overwrites block_ and
    // messages_. That second merge has no observer, which must make no difference.
    const image::ConfigBlock by_file = block_;
    const std::string file_messages = messages_;
    block_ = original_;
    EXPECT_EQ(MergeFromMemory(config, nullptr), from_file) << Escaped(config);
    EXPECT_EQ(std::memcmp(block_.bytes, by_file.bytes, image::kBlockSize), 0) << Escaped(config);
    EXPECT_EQ(Escaped(messages_), Escaped(file_messages)) << Escaped(config);
  }
}

TEST_F(MergeTest, NoticeStyleMarksTheTextKeysNotSet) {
  messages::MessageStyle style = messages::ConsoleStyle();
  style.error = "E: ";
  style.notice = "N: ";
  EXPECT_EQ(MergeFromMemory("InfoText = i\nBeacon1Text = 1\nBeacon2Text = 2\n", nullptr, &style),
            0);
  EXPECT_EQ(messages_,
            "N: Reading SysopPassword. Use default.\nN: Reading Beacon3Text. Use default.\n");
  // A path that stops the merge is an error and keeps that prefix. The text keys are not reached,
  // so no note follows.
  EXPECT_EQ(MergeFromMemory("NorthPath = ,\n", nullptr, &style), 1);
  EXPECT_EQ(messages_, "E: Reading path ,\n");
  // Without a notice prefix the error's stands in.
  style.notice = nullptr;
  // Cutting the texts at InfoText drops the SysopPassword line in front of it, which leaves that
  // one key unset and gives a single note.
  MergeFromMemory(kTextsSet.substr(kTextsSet.find("InfoText")), nullptr, &style);
  EXPECT_EQ(messages_, "E: Reading SysopPassword. Use default.\n");
  // pergolt's own style prints the notes as it always printed them.
  EXPECT_STREQ(messages::ConsoleStyle().notice, "\aError: ");
}

}  // namespace
