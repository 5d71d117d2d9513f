// The steps through a storage, and the backup's copy and its one rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "image/config_block.h"
#include "image/image_file.h"
#include "store/backup.h"
#include "store/memory_image.h"
#include "store/new_image.h"
#include "store/steps.h"
#include "store/storage.h"
#include "testsupport/fault.h"
#include "testsupport/image_bytes.h"
#include "testsupport/temp_dir.h"
#include "textconfig/source.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

std::string SignedImage(std::size_t length) {
  std::string image(length, 'x');
  image.replace(image::kBlockOffset, image::kSignatureSize, image::kSignature);
  return image;
}

// Refuses, or records, what the steps show it of the checked image.
struct Watch : store::CheckedImageStep {
  int Run(const image::ImageFile& file) override {
    size = file.size();
    return result;
  }
  int result = store::kSuccess;
  std::int64_t size = -1;
};

class StepsTest : public ::testing::Test {
 protected:
  int Run(const std::string& config, std::int64_t max_size, store::StepHooks hooks) {
    store::BinaryStorage storage(name_.c_str(), max_size);
    auto source = textconfig::Source::Memory(config.data(), config.size());
    return store::RunSteps(storage, name_.c_str(), source, "c.cfg", nullptr, hooks);
  }

  testsupport::TempDir dir_;
  const std::string name_ = dir_.File("a.img");
};

TEST_F(StepsTest, ResultOfEachStepAndTheImageItLeaves) {
  const std::string image = SignedImage(1300);
  static const struct {
    const char* what;
    std::string bytes;
    const char* config;
    std::int64_t max_size;
    int step_result;
    int result;
    bool written;
  } cases[] = {
      {"merged", image, "TxDelay = 7\n", -1, store::kSuccess, store::kSuccess, true},
      {"no signature", std::string(1300, 'x'), "TxDelay = 7\n", -1, store::kSuccess,
       store::kSignatureMismatch, false},
      {"stopping path", image, "Beacon1Path = ,\n", -1, store::kSuccess, store::kMergeFailed,
       false},
      {"refused after the check", image, "TxDelay = 7\n", -1, 73, 73, false},
      {"larger than allowed", image, "TxDelay = 7\n", 1299, store::kSuccess, store::kImageTooLarge,
       false},
      {"as large as allowed", image, "TxDelay = 7\n", 1300, store::kSuccess, store::kSuccess, true},
  };
  for (const auto& c : cases) {
    WriteFile(name_, c.bytes);
    Watch watch;
    watch.result = c.step_result;
    image::ConfigBlock loaded;
    EXPECT_EQ(Run(c.config, c.max_size, {nullptr, &watch, &loaded}), c.result) << c.what;
    const std::string after = ReadFile(name_);
    EXPECT_EQ(after != c.bytes, c.written) << c.what;
    if (c.written) {
      EXPECT_EQ(watch.size, 1300) << c.what;
      EXPECT_EQ(testsupport::GetField(after, "TxDelay"), std::string(1, '\x07')) << c.what;
      EXPECT_TRUE(testsupport::BlockOf(c.bytes).bytes[0] == loaded.bytes[0]) << c.what;
      EXPECT_TRUE(testsupport::BlockOf(after).bytes[100] == image::TheConfigBlock().bytes[100])
          << c.what;
    }
  }
}

// Two runs on an image in memory leave what the same two runs leave a copy
// of it on disk, a short image lengthened, a stopped run storing nothing;
// the bytes the memory image was made from stay as they were.
TEST_F(StepsTest, InMemoryTwoRunsLeaveWhatTheyLeaveAFile) {
  std::string short_image = SignedImage(1200);
  short_image[1199] = '\x5A';
  static const struct {
    const char* what;
    std::string bytes;
    const char* first;
    const char* second;
    int first_result;
    int second_result;
  } cases[] = {
      {"both merged", SignedImage(1300), "TxDelay = 7\n", "TxDelay = 9\nPersist = 3\n",
       store::kSuccess, store::kSuccess},
      {"short image lengthened", short_image, "TxDelay = 7\n", "Persist = 3\n", store::kSuccess,
       store::kSuccess},
      {"first run stopped", SignedImage(1300), "TxDelay = 7\nBeacon1Path = ,\n", "Persist = 3\n",
       store::kMergeFailed, store::kSuccess},
      {"second run stopped", short_image, "TxDelay = 7\n", "Beacon1Path = ,\n", store::kSuccess,
       store::kMergeFailed},
      {"no signature", std::string(1300, 'x'), "TxDelay = 7\n", "Persist = 3\n",
       store::kSignatureMismatch, store::kSignatureMismatch},
  };
  for (const auto& c : cases) {
    WriteFile(name_, c.bytes);
    const std::string master = c.bytes;
    store::MemoryImage memory(master);
    for (auto [config, expected] :
         {std::pair{c.first, c.first_result}, {c.second, c.second_result}}) {
      const std::string text = config;
      EXPECT_EQ(Run(text, -1, {}), expected) << c.what;
      auto source = textconfig::Source::Memory(text.data(), text.size());
      EXPECT_EQ(store::RunSteps(memory, "m", source, "c.cfg", nullptr), expected) << c.what;
    }
    EXPECT_TRUE(memory.Bytes() == ReadFile(name_)) << c.what;
    EXPECT_TRUE(master == c.bytes) << c.what;
  }
}

// The name shows the old file or the whole new one, and no scratch file
// stays beside it, whether the write or the rename fails or both succeed.
TEST(NewImageTest, TheNameGetsTheWholeNewFileOrKeepsItsOwn) {
  static const struct {
    const char* what;
    bool exists;
    bool replace;
    bool write_fails;
    bool replaced;
  } cases[] = {
      {"fresh name", false, false, false, true},
      {"over an old file", true, true, false, true},
      {"old file, no replace", true, false, false, false},
      {"write fails", true, true, true, false},
  };
  for (const auto& c : cases) {
    testsupport::TempDir dir;
    const std::string name = dir.File("site.img");
    if (c.exists) WriteFile(name, "old");
    const std::string image = SignedImage(1300);
    store::NewImage out(name);
    {
      std::optional<testsupport::Fault> fail_write;
      if (c.write_fails) fail_write.emplace(platform::Op::kWrite, 1);
      EXPECT_EQ(out.Write(image).ok(), !c.write_fails) << c.what;
    }
    platform::Status status = out.Commit(c.replace);
    EXPECT_EQ(status.ok(), c.replaced) << c.what;
    if (c.exists && !c.replace) {
      EXPECT_EQ(status.error(), EEXIST) << c.what;
    }
    EXPECT_TRUE(ReadFile(name) == (c.replaced ? image : "old")) << c.what;
    EXPECT_STREQ(out.scratch_left(), "") << c.what;
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      (void)entry;
      ++entries;
    }
    EXPECT_EQ(entries, 1) << c.what;
  }
}

// An image in a folder of its own, open as a run opens the image it backs
// up.
struct OpenImage {
  explicit OpenImage(const std::string& bytes) {
    WriteFile(name, bytes);
    opened = file.Open(name.c_str()).ok();
  }
  testsupport::TempDir dir;
  const std::string name = dir.File("a.img");
  image::ImageFile file;
  bool opened = false;
};

TEST(BackupTest, CopiesTheCheckedFileWholeAndNeverOverAnother) {
  // Longer than one chunk of the copy, and not a multiple of it.
  std::string image = SignedImage((std::size_t{3} << 16) + 17);
  for (std::size_t i = 0; i < image.size(); i += 251) image[i] = static_cast<char>(i);
  OpenImage open(image);
  ASSERT_TRUE(open.opened);
  store::Backup backup(open.name);
  EXPECT_EQ(backup.name(), open.name + ".bak");
  ASSERT_TRUE(backup.Take(open.file).ok());
  EXPECT_TRUE(ReadFile(open.name + ".bak") == image);
  EXPECT_EQ(backup.scratch_left(), "");

  store::Backup again(open.name);
  EXPECT_EQ(again.Take(open.file).error(), EEXIST);
  EXPECT_EQ(again.Settle(false), store::Backup::Kept::kNone);
  EXPECT_TRUE(ReadFile(open.name + ".bak") == image);
}

TEST(BackupTest, KeptWhenTheRunWroteOrTheImageNoLongerMatches) {
  static const struct {
    const char* what;
    bool succeeded;
    bool image_changed;
    store::Backup::Kept kept;
  } cases[] = {
      {"written", true, true, store::Backup::Kept::kKept},
      {"done, nothing to change", true, false, store::Backup::Kept::kKept},
      {"failed, image as it was", false, false, store::Backup::Kept::kRemoved},
      {"failed, undo refused", false, true, store::Backup::Kept::kKeptImageChanged},
  };
  for (const auto& c : cases) {
    OpenImage open(SignedImage(1300));
    ASSERT_TRUE(open.opened) << c.what;
    store::Backup backup(open.name);
    ASSERT_TRUE(backup.Take(open.file).ok()) << c.what;
    if (c.image_changed) WriteFile(open.name, SignedImage(1301));
    EXPECT_EQ(backup.Settle(c.succeeded), c.kept) << c.what;
    EXPECT_EQ(testsupport::FileExists(open.name + ".bak"), c.kept != store::Backup::Kept::kRemoved)
        << c.what;
  }
}

TEST(BackupTest, AFailedReadMakesNoBackup) {
  OpenImage open(SignedImage(1300));
  ASSERT_TRUE(open.opened);
  store::Backup backup(open.name);
  {
    testsupport::Fault fail_read(platform::Op::kRead, 1);
    EXPECT_FALSE(backup.Take(open.file).ok());
  }
  EXPECT_FALSE(backup.made());
  EXPECT_FALSE(testsupport::FileExists(open.name + ".bak"));
}

}  // namespace
