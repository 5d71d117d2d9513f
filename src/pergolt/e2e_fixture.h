// What the end-to-end tests of pergolt share: the texts it prints, a test
// image, and a fixture that runs the built program in a temporary folder and
// checks that no run loses anything.
#ifndef PERGOLT_TOOL_E2E_FIXTURE_H_
#define PERGOLT_TOOL_E2E_FIXTURE_H_

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "image/config_block.h"
#include "image/fields.h"
#include "testsupport/image_bytes.h"
#include "testsupport/run.h"
#include "testsupport/temp_dir.h"

namespace e2e {

using testsupport::Escaped;
using testsupport::GetField;
using testsupport::ReadFile;
using testsupport::SetField;
using testsupport::WriteFile;

// Sees whether a file was opened for writing while it watched: the kernel
// reports the close of every such opening. Only Linux can tell.
class WriteWatch {
 public:
#ifdef __linux__
  explicit WriteWatch(const std::string& path) {
    if (path.empty()) return;
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) inotify_add_watch(fd_, path.c_str(), IN_CLOSE_WRITE);
  }
  ~WriteWatch() {
    if (fd_ >= 0) close(fd_);
  }
  bool OpenedForWriting() {
    alignas(inotify_event) char buffer[4096];
    return fd_ >= 0 && read(fd_, buffer, sizeof buffer) > 0;
  }

 private:
  int fd_ = -1;
#else
  explicit WriteWatch(const std::string&) {}
  bool OpenedForWriting() { return false; }
#endif
};

// Standard output in text mode ends each line with CR LF on Windows: every
// line feed must come so, and is then compared as a line feed alone.
inline std::string AsWritten(const std::string& out) {
#ifdef _WIN32
  std::string lines;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\n') {
      EXPECT_TRUE(i > 0 && out[i - 1] == '\r') << "a line feed without CR at " << i;
      if (!lines.empty() && lines.back() == '\r') lines.pop_back();
    }
    lines += out[i];
  }
  return lines;
#else
  return out;
#endif
}

inline const std::string kBanner = "PERGOLT32 Version 1.9 - Jun 20 2005\n";
inline const std::string kUsage =
    "\nTALVEN 1.9 Configuration utility\n\nUsage PERGOLT [/|-command] <srcbinfile> "
    "<cfgtxtfile>\n\noptions:\n\t/?|/H show this text\n";
inline constexpr int kMinusOne = 255;  // how a result of -1 reaches the shell

// Each text set, to "info", so that a run prints no note of a missing one.
inline const std::string kAllTexts = testsupport::SetTexts("info");

inline std::string UseDefault(const char* key) {
  return std::string("\aError: Reading ") + key + ". Use default.\n";
}

// What a run prints when the configuration sets none of the five texts.
inline const std::string kAllUseDefault = [] {
  std::string all;
  for (const std::string& key : testsupport::TextKeys()) all += UseDefault(key.c_str());
  return all;
}();

// A 1300-byte image: a pattern outside the block, the signature, and fields
// holding values that a merge of an unset key must leave alone.
inline std::string TestImage() {
  std::string image(1300, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i * 13 + 5) & 0xFF);
  image.replace(image::kBlockOffset, image::kSignatureSize, image::kSignature);
  SetField(image, "DigipeaterCallsign", std::string("OLD1  \xE5", 7));
  SetField(image, "DigipeaterAlias", "RELAY ");
  SetField(image, "BeaconDestination", std::string("BEACON\x6B", 7));
  std::string path(57, '\x11');
  path.replace(0, 7, "WIDE1 \x62");
  SetField(image, "AuxPath", path);
  SetField(image, "InfoText", std::string("old info\0tail", 13));
  return image;
}

class PergoltTest : public ::testing::Test {
 protected:
  PergoltTest() {
    // An unprivileged run must reach the files.
    std::filesystem::permissions(dir_.path(), std::filesystem::perms(0755));
    WriteImage(TestImage());
    WriteConfig(kAllTexts);
  }

  void WriteImage(const std::string& bytes) { WriteFile(dir_.File(image_), bytes); }
  void WriteConfig(const std::string& text) { WriteFile(dir_.File(config_), text); }

  // Runs pergolt and checks what every run must keep: after a failure the
  // image is byte for byte as it was; after success nothing outside the
  // block has changed.
  // Runs in the temporary folder: names are given relative to it, since an
  // argument that begins with "/" is an option.
  testsupport::RunResult Pergolt(const std::vector<std::string>& args,
                                 testsupport::RunOptions options = {}) {
    const std::string image_path = dir_.File(image_);
    bool had_image = testsupport::FileExists(image_path);
    std::string before = had_image ? ReadFile(image_path) : std::string();
    options.working_dir = dir_.path();
    WriteWatch watch(had_image ? image_path : std::string());
    auto result = testsupport::Run(testsupport::PergoltProgram(), args, options);
    result.out = AsWritten(result.out);
    EXPECT_EQ(result.err, "") << "pergolt writes nothing to the error stream";
    if (!had_image) return result;
    after_ = ReadFile(image_path);
    if (result.exit_status != 0) {
      EXPECT_TRUE(after_ == before) << "status " << result.exit_status << " changed the image";
      if (result.exit_status != 4) {
        EXPECT_FALSE(watch.OpenedForWriting())
            << "status " << result.exit_status << " opened the image for writing";
      }
    } else {
      EXPECT_GE(after_.size(), image::kBlockEnd);
      EXPECT_EQ(after_.substr(0, image::kBlockOffset), before.substr(0, image::kBlockOffset));
      if (before.size() > image::kBlockEnd) {
        EXPECT_TRUE(after_.substr(image::kBlockEnd) == before.substr(image::kBlockEnd));
      }
      EXPECT_EQ(after_.substr(image::kBlockOffset, image::kSignatureSize), image::kSignature);
    }
    return result;
  }

  // A name relative to the folder for an absolute path, since "/..." would
  // be an option.
  std::string Relative(const std::string& absolute) const {
    std::string up;
    for (char c : dir_.path()) {
      if (c == '/') up += "../";
    }
    return up + absolute.substr(1);
  }

  // Options that make root act as an ordinary user, for cases of rights.
  static testsupport::RunOptions AsOrdinaryUser() {
    testsupport::RunOptions options;
    if (testsupport::RunningAsRoot()) options.uid = options.gid = testsupport::kNobody;
    return options;
  }

  testsupport::TempDir dir_;
  const std::string image_ = "image.bin";
  const std::string config_ = "config.cfg";
  std::string after_;
};

}  // namespace e2e

#endif  // PERGOLT_TOOL_E2E_FIXTURE_H_
