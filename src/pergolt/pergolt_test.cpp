// Runs the built pergolt on real files, as a user would, and checks the exact
// output, the exit status and the image's bytes before and after.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

#include "pergolt/e2e_fixture.h"

namespace {

using namespace e2e;

// The usage text is expected for fewer than two file names, for more than two, and for a help
// option anywhere among the arguments. Asking for help ends with the same status as a wrong count.
TEST_F(PergoltTest, UsageText) {
  const std::string i = "IMG", c = "CFG";
  static const struct {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      {"no arguments", {}},
      {"one file name", {i}},
      {"/?", {"/?"}},
      {"-?", {"-?"}},
      {"/h", {"/h"}},
      {"-H", {"-H"}},
      {"/help", {"/help"}},
      {"help after two files", {i, c, "/?"}},
      {"help before two files", {"-h", i, c}},
      {"three file names", {i, c, i}},
      {"absolute path reads as /h", {i, "/home/image.bin"}},
  };
  for (const auto& tc : cases) {
    std::vector<std::string> args;
    // Arguments equal to i or c become the fixture's own file names here; the rest, such as "/h",
    // reach the program as written.
    for (const auto& a : tc.args) args.push_back(a == i ? image_ : a == c ? config_ : a);
    auto r = Pergolt(args);
    EXPECT_EQ(r.exit_status, kMinusOne) << tc.name;
    EXPECT_EQ(Escaped(r.out), Escaped(kBanner + kUsage)) << tc.name;
  }
}

TEST_F(PergoltTest, OtherOptionsAreIgnored) {
  // This run without options supplies both the output and the image bytes that the runs below must
  // reproduce.
  auto plain = Pergolt({image_, config_});
  ASSERT_EQ(plain.exit_status, 0);
  // Copied because after_ holds the image of the latest run, so the runs in the loop replace it.
  std::string expected_image = after_;
  // The ignored options stand before, between and after the file names. A bare "-" or "/" and an
  // option letter above 0x7F count as options too.
  const std::vector<std::vector<std::string>> cases = {
      {"-x", image_, config_},    {image_, "/q", config_},
      {image_, config_, "-"},     {"/", image_, "-x", config_, "/q"},
      {"-\xE8", image_, config_},
  };
  for (const auto& args : cases) {
    // The run before this one has updated the image, so each case must start again from the
    // original bytes.
    WriteImage(TestImage());
    auto r = Pergolt(args);
    EXPECT_EQ(r.exit_status, 0) << args[0];
    EXPECT_EQ(Escaped(r.out), Escaped(plain.out)) << args[0];
    // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both whole images.
    EXPECT_TRUE(after_ == expected_image) << args[0];
  }
}

TEST_F(PergoltTest, MissingFiles) {
  const std::string missing = "missing.bin";
  const std::string also_missing = "missing.cfg";
  // An option counts as an argument here although it is otherwise ignored. UsageText expects the
  // usage text for one name alone, but "-x" with one name gets past that check, and the absent
  // second name is then reported as "(null)".
  static const struct {
    const char* name;
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {"image missing", {missing, config_}, missing},
      {"config missing", {image_, also_missing}, also_missing},
      {"both missing: the image is named", {missing, also_missing}, missing},
      {"option and image: no second name", {"-x", image_}, "(null)"},
      {"image and option: no second name", {image_, "-x"}, "(null)"},
      {"option and missing image", {"-x", missing}, missing},
      {"empty argument", {"", config_}, ""},
  };
  for (const auto& c : cases) {
    auto r = Pergolt(c.args);
    EXPECT_EQ(r.exit_status, kMinusOne) << c.name;
    EXPECT_EQ(Escaped(r.out), Escaped(kBanner + "\aError: Unable to open file: " + c.shown + "!"))
        << c.name;
  }
}

TEST_F(PergoltTest, SignatureMismatch) {
  const std::string kMessage = "\aError: File signature doesn't match!\nVersion 1.9 expected.";
  std::string lower = TestImage();
  // Overwrites exactly the eight signature bytes, so letter case is the only thing that can cause
  // the mismatch.
  std::memcpy(&lower[image::kBlockOffset], "talven19", 8);
  static const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"66 bytes", TestImage().substr(0, 66)},
      {"lower-case signature", lower},
      {"empty", ""},
  };
  for (const auto& c : cases) {
    WriteImage(c.bytes);
    auto r = Pergolt({image_, config_});
    EXPECT_EQ(r.exit_status, 1) << c.name;
    EXPECT_EQ(Escaped(r.out), Escaped(kBanner + kMessage)) << c.name;
  }
  // A directory exists under its name, so the run must not report a missing file; it ends like an
  // image with a wrong signature.
  std::filesystem::create_directory(dir_.File("folder"));
  auto r = Pergolt({"folder", config_});
  EXPECT_EQ(r.exit_status, 1) << "directory";
  EXPECT_EQ(Escaped(r.out), Escaped(kBanner + kMessage));

#ifndef _WIN32  // no file can be made unreadable to its owner there
  // The loop's last case left an empty image, which gives this same message by itself. A valid
  // image makes the missing read permission the only possible cause.
  WriteImage(TestImage());
  chmod(dir_.File(image_).c_str(), 0);
  // Root can read a file whatever its mode says, so the run needs an ordinary user for mode 0 to
  // matter.
  r = Pergolt({image_, config_}, AsOrdinaryUser());
  EXPECT_EQ(r.exit_status, 1) << "unreadable image";
  EXPECT_EQ(Escaped(r.out), Escaped(kBanner + kMessage));
#endif
}

TEST_F(PergoltTest, MergeFailureWritesNothing) {
  // BudList and TalvenCall both hold only commas, yet the expected output reports just BudList's
  // ",": the merge stops at the first path it cannot read. kAllTexts keeps notes about defaulted
  // texts out of the output.
  WriteConfig("DigipeaterCallsign = XY9Z\nBudList = ,\nTalvenCall = ,,\n" + kAllTexts);
  auto r = Pergolt({image_, config_});
  EXPECT_EQ(r.exit_status, 3);
  EXPECT_EQ(Escaped(r.out),
            Escaped(kBanner + "\aError: Reading path ,\n\aError: Reading file " + config_ + "."));
}

#ifdef _WIN32
// Held open by another program that lets others read but not write: the
// form of a protected image that every Windows user meets.
struct WriteLock {
  // Leaving out FILE_SHARE_WRITE makes any later open for writing fail while this handle is open.
  // If this open itself fails, handle is INVALID_HANDLE_VALUE, which the test must check.
  explicit WriteLock(const std::string& path)
      : handle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  // The protection ends here, so the object has to outlive the run under test.
  ~WriteLock() { CloseHandle(handle); }
  HANDLE handle;
};
#endif

TEST_F(PergoltTest, WriteProtectedImage) {
  // The test image's callsign is OLD1 as well and this configuration leaves it alone, so the merge
  // ends with the warning about equal names.
  WriteConfig("DigipeaterAlias = OLD1\n");
#ifdef _WIN32
  WriteLock lock(dir_.File(image_));
  ASSERT_NE(lock.handle, INVALID_HANDLE_VALUE);
#else
  chmod(dir_.File(image_).c_str(), 0444);
#endif
  auto r = Pergolt({image_, config_}, AsOrdinaryUser());
  EXPECT_EQ(r.exit_status, 4);
  // The order matters: the merge's notes and warning come first and the write error last, which
  // shows that the image was loaded and merged before writing failed.
  EXPECT_EQ(Escaped(r.out), Escaped(kBanner + kAllUseDefault +
                                    "\aWarning: Digipeater Callsign and Alias are equal!\n\n"
                                    "\aError: Writing file " +
                                    image_ + "."));
}

#ifndef _WIN32  // file-size limits are POSIX's
TEST_F(PergoltTest, ImageThatMayNotGrow) {
  WriteImage(TestImage().substr(0, 100));
  testsupport::RunOptions options;
  // The limit equals the image's present length, so loading works and only growth towards the
  // block's end at 1221 bytes fails.
  options.file_size_limit = 100;
  auto r = Pergolt({image_, config_}, options);
  EXPECT_EQ(r.exit_status, 4);
  EXPECT_EQ(Escaped(r.out), Escaped(kBanner + "\aError: Writing file " + image_ + "."));
}
#endif

TEST_F(PergoltTest, ShortImageGrowsTo1221Bytes) {
  std::string image = TestImage().substr(0, 100);
  WriteImage(image);
  auto r = Pergolt({image_, config_});
  EXPECT_EQ(r.exit_status, 0);
  // An ASSERT, because the checks below read at positions that exist only in an image of full
  // length.
  ASSERT_EQ(after_.size(), image::kBlockEnd);
  EXPECT_EQ(after_.substr(0, 100), image);
  // The explicit length 5 keeps the terminating zero in the comparison; a plain literal would end
  // before it.
  EXPECT_EQ(GetField(after_, "InfoText").substr(0, 5), std::string("info\0", 5));
}

// The road of one run: one callsign set, the texts left to their defaults.
TEST_F(PergoltTest, OneCallsignSet) {
  WriteConfig("DigipeaterCallsign = ab1cd-7\n");
  std::string expected = TestImage();
  // Six characters, upper-cased and padded with a space, then the SSID byte: 0x60 plus the SSID
  // shifted left by one, so 7 gives 0x60 + 0x0E = 0x6E.
  SetField(expected, "DigipeaterCallsign", "AB1CD \x6E");
  auto r = Pergolt({image_, config_});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(Escaped(r.out), Escaped(kBanner + kAllUseDefault));
  EXPECT_EQ(Escaped(after_), Escaped(expected));
}

// Unlike a missing configuration, one that exists but cannot be read counts as one that sets no
// keys: the run succeeds and the image keeps its bytes.
TEST_F(PergoltTest, UnreadableConfigurationChangesNothing) {
  const std::string all_defaults = kBanner + kAllUseDefault;
  std::filesystem::create_directory(dir_.File("folder"));
  auto r = Pergolt({image_, "folder"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(Escaped(r.out), Escaped(all_defaults));
  EXPECT_TRUE(after_ == TestImage());

#ifndef _WIN32  // no file can be made unreadable to its owner there
  chmod(dir_.File(config_).c_str(), 0);
  // The run still stores the image, so the ordinary user needs write permission or the result
  // would be a write error.
  chmod(dir_.File(image_).c_str(), 0666);
  r = Pergolt({image_, config_}, AsOrdinaryUser());
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(Escaped(r.out), Escaped(all_defaults));
  EXPECT_TRUE(after_ == TestImage());
#endif
}

// Each kind of key against each lookup result: a value, an empty value, and
// no value.
TEST_F(PergoltTest, OutcomeByKindAndLookupResult) {
  std::string aux_emptied = GetField(TestImage(), "AuxPath");
  // A path is eight entries of seven bytes plus one last byte, 57 in all. An empty value clears
  // the six characters of each entry but leaves the SSID bytes, at 6, 13 and so on to 55, and byte
  // 56 as they were.
  for (int i = 0; i < 8; ++i) std::memset(&aux_emptied[i * 7], 0, 6);
  std::string aux_set = GetField(TestImage(), "AuxPath");
  for (int i = 0; i < 8; ++i) std::memset(&aux_set[i * 7], 0, 6);
  // The two given entries are replaced whole, SSID bytes included: 0x6E for SSID 7 and 0x60 for
  // none. The other six stay cleared as above.
  aux_set.replace(0, 14, std::string("AB1CD \x6EXY9Z  \x60", 14));
  // A path with a value also zeroes the last byte, which an empty value leaves alone.
  aux_set[56] = '\0';
  // Numbers are stored low byte first and wrap at 16 bits: 70000 - 65536 = 4464 = 0x1170, hence
  // "\x70\x11". A text overwrites only its own length and a zero, so "hello" changes six bytes and
  // the old ones stay behind it. An empty alias takes over the callsign, hence its warning.
  static const struct {
    const char* name;
    const char* line;  // null: the key is not set
    const char* key;
    std::string field;
    std::string messages;
  } cases[] = {
      {"callsign, value", "BeaconDestination = xy9z-3", "BeaconDestination", "XY9Z  \x66", ""},
      {"callsign, empty", "BeaconDestination =", "BeaconDestination", "BEACON\x0A", ""},
      {"callsign, none", nullptr, "BeaconDestination", "BEACON\x6B", ""},
      {"callsign, SSID 16", "DigipeaterCallsign = XY9Z-16", "DigipeaterCallsign", "XY9Z  \x04", ""},
      {"alias, value", "DigipeaterAlias = digi-5", "DigipeaterAlias", "DIGI  ", ""},
      {"alias, empty", "DigipeaterAlias =", "DigipeaterAlias", "OLD1  ",
       "\aWarning: Digipeater Callsign and Alias are equal!\n\n"},
      {"alias, none", nullptr, "DigipeaterAlias", "RELAY ", ""},
      {"path, value", "AuxPath = ab1cd-7, xy9z", "AuxPath", aux_set, ""},
      {"path, empty", "AuxPath =", "AuxPath", aux_emptied, ""},
      {"path, none", nullptr, "AuxPath", GetField(TestImage(), "AuxPath"), ""},
      {"number, value", "Frack = 70000", "Frack", "\x70\x11", ""},
      {"number, empty", "Frack =", "Frack", std::string(2, '\0'), ""},
      {"number, none", nullptr, "Frack", GetField(TestImage(), "Frack"), ""},
      {"text, value", "InfoText = hello", "InfoText",
       std::string("hello\0fo\0tail", 13) + GetField(TestImage(), "InfoText").substr(13), ""},
      {"text, empty", "InfoText =", "InfoText", '\0' + GetField(TestImage(), "InfoText").substr(1),
       ""},
      {"text, none", nullptr, "InfoText", GetField(TestImage(), "InfoText"),
       UseDefault("InfoText")},
  };
  for (const auto& c : cases) {
    std::string config = c.line != nullptr ? std::string(c.line) + "\n" : "";
    // Sets the texts other than the key under test, so a note about a defaulted text can come only
    // from the row being checked.
    config += testsupport::SetTexts("t", c.key);
    // Many rows expect old bytes to survive, so no row may start from an image that an earlier one
    // changed.
    WriteImage(TestImage());
    WriteConfig(config);
    auto r = Pergolt({image_, config_});
    EXPECT_EQ(r.exit_status, 0) << c.name;
    EXPECT_EQ(Escaped(r.out), Escaped(kBanner + c.messages)) << c.name;
    EXPECT_EQ(Escaped(GetField(after_, c.key)), Escaped(c.field)) << c.name;
  }
}

TEST_F(PergoltTest, ShippedExample) {
  std::string shipped = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  ASSERT_GE(shipped.size(), image::kBlockEnd);
  WriteImage(shipped);
  WriteFile(dir_.File("example.cfg"), ReadFile(PERGOLT_SOURCE_DIR "/examples/example.cfg"));
  auto r = Pergolt({image_, "example.cfg"});
  EXPECT_EQ(r.exit_status, 0);
  // The banner alone means that the example configuration leaves no text to its default and raises
  // no warning.
  EXPECT_EQ(Escaped(r.out), Escaped(kBanner));
  // BudList's literal is split after \x60 because a hex escape takes in every hex digit that
  // follows, and "AB2" would become part of it. LinkCheck is low byte first: 0x0258 = 600.
  static const struct {
    const char* key;
    std::string bytes;
  } fields[] = {
      {"DigipeaterCallsign", "AB1CD \x6E"},
      {"DigipeaterAlias", "DIGI  "},
      {"BeaconDestination", "BEACON\x60"},
      {"Beacon1Path", std::string("WIDE1 \x62WIDE2 \x62", 14) + std::string(43, '\0')},
      {"Beacon3Path", std::string(57, '\0')},
      {"BudList", std::string("AB1XY \x60"
                              "AB2XY \x6A",
                              14) +
                      std::string(43, '\0')},
      {"TxDelay", "\x19"},
      {"LinkCheck", "\x58\x02"},
      {"UIPID", std::string("\xF0\0", 2)},
      // The old text's last byte stays behind the new terminator.
      {"SysopPassword", std::string("s3cret\0e", 8) + std::string(73, '\0')},
      {"Beacon3Text", std::string(71, '\0')},
  };
  for (const auto& f : fields) {
    EXPECT_EQ(Escaped(GetField(after_, f.key)), Escaped(f.bytes)) << f.key;
  }
}

}  // namespace
