// Broken, hostile and unusual input, end to end: whatever comes in, pergolt
// must not crash, must not corrupt the image, and must say what happened.
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "merge/merge.h"
#include "pergolt/e2e_fixture.h"

namespace {

using namespace e2e;

const std::string kWarning = "\aWarning: Digipeater Callsign and Alias are equal!\n\n";
// What a run prints when it succeeds but the configuration supplies none of the five texts: a
// missing text is reported and its default used, and the status stays 0.
const std::string kAllDefaults = kBanner + kAllUseDefault;

// The image that the run should leave: the test image with the configuration
// merged in memory by the same merge, for inputs too wild to predict by hand.
std::string MergedInMemory(const std::string& image, const std::string& config_path, int* result) {
  // The merge works on a local copy of the block, so `image` itself stays as passed. The null
  // style keeps the merge from printing into the test's own output.
  image::ConfigBlock block = testsupport::BlockOf(image);
  *result =
      merge::MergeConfiguration(textconfig::Source::File(config_path.c_str()), block, nullptr);
  std::string out = image;
  // Only the block's bytes are swapped, so the rest of the image is carried over as it was.
  // `image` must reach at least to kBlockOffset, since replace throws when its position lies past
  // the end.
  out.replace(image::kBlockOffset, image::kBlockSize, reinterpret_cast<const char*>(block.bytes),
              image::kBlockSize);
  // The bytes come back even when the merge failed, so a caller has to look at `*result` before
  // relying on them.
  return out;
}

using HostileTest = PergoltTest;

// Each case is judged twice: the stored image against the in-memory merge, and status and output
// against fixed values where the table gives them. Because both sides share one merge, agreement
// alone shows that the load and store around it are faithful, not that the merged values are
// right.
TEST_F(HostileTest, HostileConfigurations) {
  // The standard fixes the sequence of mt19937 for a given seed, so a failure on the random bytes
  // can be repeated exactly.
  std::mt19937 random(1221);
  std::string random_bytes(1 << 20, '\0');
  for (char& c : random_bytes) c = static_cast<char>(random() & 0xFF);
  std::string many_lines;
  for (int i = 0; i < 100000; ++i) many_lines += "// line " + std::to_string(i) + "\n";
  std::string many_comments;
  // Each round has one comment that spans a line end and a second that opens on the line where the
  // first closes, which makes 6000 comments before the first key.
  for (int i = 0; i < 3000; ++i) many_comments += "/*\n*/ /* */\n";
  std::string hundred_fields = "Beacon1Path = ";
  for (int i = 1; i <= 100; ++i) hundred_fields += "A" + std::to_string(i) + ",";
  // The second round gives each of the three keys a value that cannot be used, and repeats the
  // texts. The expected status 0 and bare banner mean that such repeats neither fail the run nor
  // print anything.
  std::string twice = kAllTexts +
                      "TxDelay = 5\nBeacon1Path = WIDE1-1\nDigipeaterCallsign = XY9Z\n" +
                      "TxDelay = x\nBeacon1Path = ,\nDigipeaterCallsign = XY9Z-99\n" + kAllTexts;
  static const struct {
    const char* name;
    std::string config;
    // -1 stands for no fixed status: the run then only has to agree with the in-memory merge.
    int status;
    std::string out;  // empty: whatever the in-memory merge predicts
  } cases[] = {
      {"random bytes", random_bytes, -1, ""},
      {"zero bytes only", std::string(65536, '\0'), 0, kAllDefaults},
      {"0x1A first", "\x1A" + kAllTexts, 0, kAllDefaults},
      // The whole first line is TxDelay's, SysopPassword's line included.
      {"lone CR line ends", "TxDelay = 5\rFrack = 7\r" + kAllTexts, 0,
       kBanner + UseDefault("SysopPassword")},
      {"one line of 1 MiB", std::string(1 << 20, 'x') + "\n" + kAllTexts, 0, kBanner},
      {"100,000 lines", many_lines + "TxDelay = 9\n" + kAllTexts, 0, kBanner},
      {"unclosed block comment", "/*\n" + kAllTexts + "TxDelay = 5\n", 0, kAllDefaults},
      {"thousands of comment marks", many_comments + "TxDelay = 3\n" + kAllTexts, 0, kBanner},
      {"a path of 100 fields", hundred_fields + "\n" + kAllTexts, 0, kBanner},
      {"a number of 1000 digits", "TxDelay = " + std::string(1000, '1') + "\n" + kAllTexts, 0,
       kBanner},
      {"every key twice, the second bad", twice, 0, kBanner},
  };
  for (const auto& c : cases) {
    WriteImage(TestImage());
    WriteConfig(c.config);
    int expected_status = 0;
    // Computed before the run, from the same image bytes and the same configuration file that the
    // run will read.
    std::string expected = MergedInMemory(TestImage(), dir_.File(config_), &expected_status);
    auto r = Pergolt({image_, config_});
    // Any failure of the merge reaches the shell as 3, kMergeFailed, whatever value the merge
    // itself returned.
    EXPECT_EQ(r.exit_status, expected_status == 0 ? 0 : 3) << c.name;
    if (c.status >= 0) {
      EXPECT_EQ(r.exit_status, c.status) << c.name;
    }
    if (!c.out.empty()) {
      EXPECT_EQ(Escaped(r.out), Escaped(c.out)) << c.name;
    }
    // After a failed run there is no merged image to compare; Pergolt() has by then checked that
    // the file kept its old bytes.
    if (r.exit_status == 0) {
      EXPECT_TRUE(after_ == expected) << c.name;
    }
  }
}

// What the tricky cases above actually store, beyond agreeing with the merge.
TEST_F(HostileTest, WhatHostileConfigurationsStore) {
  // The image needs no writing here, as the fixture's constructor has just done it. A lone CR ends
  // no line, so Frack is part of TxDelay's line and its field must keep the old value.
  WriteConfig("TxDelay = 5\rFrack = 7\r" + kAllTexts);
  ASSERT_EQ(Pergolt({image_, config_}).exit_status, 0);
  EXPECT_EQ(GetField(after_, "TxDelay"), "\x05");
  EXPECT_EQ(GetField(after_, "Frack"), GetField(TestImage(), "Frack"));

  std::string fields = "Beacon1Path = ";
  for (int i = 1; i <= 100; ++i) fields += "A" + std::to_string(i) + ",";
  WriteImage(TestImage());
  WriteConfig(fields + "\n" + kAllTexts);
  ASSERT_EQ(Pergolt({image_, config_}).exit_status, 0);
  std::string path = GetField(after_, "Beacon1Path");
  // A path is stored in entries of seven bytes, the name padded with blanks to six and then one
  // more byte. Entry n starts at 7 * (n - 1), so A8 is found at 49.
  EXPECT_EQ(path.substr(0, 7), "A1    \x60");
  EXPECT_EQ(path.substr(49, 7), "A8    \x60");

  // Starting again from the test image makes sure that the 5 found below was stored by this run.
  WriteImage(TestImage());
  WriteConfig("TxDelay = 5\nTxDelay = x\n" + kAllTexts);
  ASSERT_EQ(Pergolt({image_, config_}).exit_status, 0);
  EXPECT_EQ(GetField(after_, "TxDelay"), "\x05");
}

TEST_F(HostileTest, HostileImages) {
  std::string one_bit = TestImage();
  // Flips a single bit in the fourth signature byte, so nothing but the exact comparison can
  // reject this image.
  one_bit[image::kBlockOffset + 3] ^= 0x10;
  std::string all_ff(1300, '\xFF');
  std::string all_ff_signed = all_ff;
  all_ff_signed.replace(image::kBlockOffset, image::kSignatureSize, image::kSignature);
  std::string unterminated = TestImage();
  // 81 and 71 bytes fill these two fields to the last byte, leaving no zero to end the text.
  SetField(unterminated, "InfoText", std::string(81, 'x'));
  SetField(unterminated, "Beacon1Text", std::string(71, 'y'));
  const std::string mismatch =
      kBanner + "\aError: File signature doesn't match!\nVersion 1.9 expected.";
  static const struct {
    const char* name;
    std::string image;
    int status;
    std::string out;
  } cases[] = {
      {"empty", "", 1, mismatch},
      {"66 bytes", TestImage().substr(0, 66), 1, mismatch},
      {"one bit off", one_bit, 1, mismatch},
      {"every byte 0xFF", all_ff, 1, mismatch},
      // Callsign and alias are both zero, or both 0xFF: they agree.
      {"67 bytes", TestImage().substr(0, 67), 0, kAllDefaults + kWarning},
      {"0xFF with a signature", all_ff_signed, 0, kAllDefaults + kWarning},
      {"texts without terminators", unterminated, 0, kAllDefaults},
  };
  WriteConfig("// sets nothing\n");
  for (const auto& c : cases) {
    WriteImage(c.image);
    auto r = Pergolt({image_, config_});
    EXPECT_EQ(r.exit_status, c.status) << c.name;
    EXPECT_EQ(Escaped(r.out), Escaped(c.out)) << c.name;
    // Shorter images are left out because a successful store lengthens them to kBlockEnd, as the
    // 67-byte image below shows.
    if (c.status == 0 && c.image.size() >= image::kBlockEnd) {
      EXPECT_TRUE(after_ == c.image) << c.name << ": a file that sets nothing changed the image";
    }
  }
  // 67 bytes: the block's front is the signature, the rest was zero.
  WriteImage(TestImage().substr(0, 67));
  ASSERT_EQ(Pergolt({image_, config_}).exit_status, 0);
  EXPECT_TRUE(after_ == TestImage().substr(0, 67) + std::string(image::kBlockEnd - 67, '\0'));

  WriteImage(unterminated);
  WriteConfig("InfoText = " + std::string(81, 'z') + "\nBeacon1Text = short\n");
  ASSERT_EQ(Pergolt({image_, config_}).exit_status, 0);
  // 81 characters leave no room for the terminator, so the new text is not stored: the first byte
  // becomes zero and the other 80 keep their old x.
  EXPECT_EQ(GetField(after_, "InfoText"), '\0' + std::string(80, 'x'));
  // A text that fits overwrites only itself and its terminator: 6 bytes for "short", after which
  // 65 of the old 71 remain. The explicit length 6 keeps the zero in the expected string.
  EXPECT_EQ(GetField(after_, "Beacon1Text"), std::string("short\0", 6) + std::string(65, 'y'));
}

TEST_F(HostileTest, SpecialFilesAndNames) {
  // In a folder such as /tmp/t, with two slashes, this gives ../../dev/null.
  const std::string null_device = Relative("/dev/null");
  // The link targets are bare names, which the system resolves from the folder that holds the
  // link.
  ASSERT_EQ(symlink(image_.c_str(), dir_.File("image-link").c_str()), 0);
  ASSERT_EQ(symlink(config_.c_str(), dir_.File("config-link").c_str()), 0);
  ASSERT_EQ(symlink("nowhere", dir_.File("dangling").c_str()), 0);
  // The byte 0xFF occurs in no valid UTF-8, so this name reaches its file only if its bytes pass
  // through unchanged.
  const std::string odd_image = "my image \xE4\xFF.bin";
  const std::string odd_config = "my config \xE9.cfg";
  WriteFile(dir_.File(odd_image), TestImage());
  WriteFile(dir_.File(odd_config), kAllTexts);
  mkdir(dir_.File("folder").c_str(), 0755);
  ASSERT_EQ(mkfifo(dir_.File("fifo").c_str(), 0600), 0);
  const std::string mismatch =
      kBanner + "\aError: File signature doesn't match!\nVersion 1.9 expected.";

  static const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {"/dev/null as image", {null_device, config_}, 1, mismatch},
      {"/dev/null as configuration", {image_, null_device}, 0, kAllDefaults},
      {"directory as image", {"folder", config_}, 1, mismatch},
      // Ends at the check like a folder, instead of waiting for a writer.
      {"FIFO that no one writes as image", {"fifo", config_}, 1, mismatch},
      {"endless device as image", {Relative("/dev/zero"), config_}, 1, mismatch},
      {"directory as configuration", {image_, "folder"}, 0, kAllDefaults},
      {"link to the image", {"image-link", config_}, 0, kBanner},
      {"link to the configuration", {image_, "config-link"}, 0, kBanner},
      {"dangling link as image",
       {"dangling", config_},
       kMinusOne,
       kBanner + "\aError: Unable to open file: dangling!"},
      {"dangling link as configuration",
       {image_, "dangling"},
       kMinusOne,
       kBanner + "\aError: Unable to open file: dangling!"},
      {"blanks and high bytes in both names", {odd_image, odd_config}, 0, kBanner},
      {"missing name with high bytes",
       {image_, "x\xE9 y.cfg"},
       kMinusOne,
       kBanner + "\aError: Unable to open file: x\xE9 y.cfg!"},
  };
  for (const auto& c : cases) {
    WriteImage(TestImage());
    // Pergolt() watches image.bin whichever image the arguments name, so the cases that fail on
    // another file also show that this one was left alone.
    auto r = Pergolt(c.args);
    EXPECT_EQ(r.exit_status, c.status) << c.name;
    EXPECT_EQ(Escaped(r.out), Escaped(c.out)) << c.name;
  }
  // Through the link the image itself is written, and the link stays a link.
  WriteImage(TestImage());
  WriteConfig("TxDelay = 77\n" + kAllTexts);
  ASSERT_EQ(Pergolt({"image-link", config_}).exit_status, 0);
  // 77 is 0x4D. `after_` was read from image.bin, not through the link, so the write did reach the
  // link's target.
  EXPECT_EQ(GetField(after_, "TxDelay"), "\x4D");
  struct stat st;
  // lstat describes the link itself, where stat would follow it and report the image. A store that
  // put a new file in place of the name would fail here.
  ASSERT_EQ(lstat(dir_.File("image-link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // The odd names reached their files.
  EXPECT_EQ(GetField(ReadFile(dir_.File(odd_image)), "InfoText").substr(0, 5),
            std::string("info\0", 5));
}

}  // namespace
