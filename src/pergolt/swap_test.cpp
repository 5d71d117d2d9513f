// Another process changes what the image's name refers to while a run goes
// on: at each step the store must write the file that was checked, or
// nothing. The file layer's test hook makes each change between two of the
// run's file operations.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "image/config_block.h"
#include "merge/merge.h"
#include "pergolt/driver.h"
#include "pergolt/e2e_fixture.h"
#include "platform/file.h"

namespace {

using namespace e2e;

enum class Change { kLinkToAnother, kLinkToTheChecked, kRenameOver, kTruncate, kDelete };

// Where in the run the change comes: before the n-th call of an operation.
struct Moment {
  const char* name;
  platform::Op op;
  int occurrence;
  bool store_opened;  // the store holds the checked file open already
};

const Moment kMoments[] = {
    {"after the check", platform::Op::kSeek, 2, false},
    // The merge reads the configuration read before the image was opened.
    {"after the load and the merge", platform::Op::kOpenUpdate, 1, false},
    {"after the store opened the image", platform::Op::kIdentify, 2, true},
};

struct Plan {
  platform::Op op;
  int occurrence;
  int seen;
  Change change;
  std::string dir;
  bool done;
};
Plan g_plan;

std::string In(const std::string& name) { return g_plan.dir + "/" + name; }

void MakeChange() {
  const std::string image = In("image.bin");
  switch (g_plan.change) {
    case Change::kLinkToAnother:
      symlink("other.bin", In("new-link").c_str());
      rename(In("new-link").c_str(), image.c_str());
      break;
    case Change::kLinkToTheChecked:
      rename(image.c_str(), In("moved.bin").c_str());
      symlink("moved.bin", image.c_str());
      break;
    case Change::kRenameOver:
      rename(In("other.bin").c_str(), image.c_str());
      break;
    case Change::kTruncate:
      truncate(image.c_str(), 70);
      break;
    case Change::kDelete:
      unlink(image.c_str());
      break;
  }
  g_plan.done = true;
}

bool Hook(platform::Op op) {
  if (op == g_plan.op && ++g_plan.seen == g_plan.occurrence) MakeChange();
  return false;
}

class SwapTest : public ::testing::Test {
 protected:
  // Runs the steps in this process, with the change planned.
  int Run(Change change, const Moment& moment, std::string* out) {
    g_plan = {moment.op, moment.occurrence, 0, change, dir_.path(), false};
    platform::SetFaultHook(&Hook);
    messages::MessageStyle style = messages::ConsoleStyle();
    style.out = std::tmpfile();
    EXPECT_NE(style.out, nullptr);
    int result = pergolt::RunSteps(image_.c_str(), config_.c_str(), style);
    *out = testsupport::ReadBackAndClose(style.out);
    platform::SetFaultHook(nullptr);
    EXPECT_TRUE(g_plan.done) << moment.name << ": the moment never came";
    return result;
  }

  // What an undisturbed run makes of the test image.
  std::string Reference() {
    WriteFile(image_, TestImage());
    EXPECT_EQ(pergolt::RunSteps(image_.c_str(), config_.c_str(), messages::ConsoleStyle()),
              pergolt::kSuccess);
    return ReadFile(image_);
  }

  testsupport::TempDir dir_;
  std::string image_ = dir_.File("image.bin");
  std::string config_ = dir_.File("config.cfg");
  std::string kept_ = dir_.File("checked.keep");  // a second name of the checked file
};

TEST_F(SwapTest, OnlyTheCheckedFileIsEverWritten) {
  WriteFile(config_, "TxDelay = 77\n" + kAllTexts);
  const std::string updated = Reference();
  ASSERT_EQ(GetField(updated, "TxDelay"), "\x4D");
  // As long as the image, so that only its identity tells them apart.
  std::string other = TestImage();
  other[10] ^= 0x5A;
  const std::string failed = "\aError: Writing file " + image_ + ".";

  static const struct {
    const char* name;
    Change change;
  } changes[] = {
      {"link to another file", Change::kLinkToAnother},
      {"link to the checked file", Change::kLinkToTheChecked},
      {"another file renamed over it", Change::kRenameOver},
      {"truncated", Change::kTruncate},
      {"deleted", Change::kDelete},
  };
  for (const auto& c : changes) {
    for (const Moment& m : kMoments) {
      const std::string what = std::string(c.name) + ", " + m.name;
      std::remove(image_.c_str());
      std::remove(kept_.c_str());
      std::remove(dir_.File("moved.bin").c_str());
      WriteFile(image_, TestImage());
      WriteFile(dir_.File("other.bin"), other);
      ASSERT_EQ(link(image_.c_str(), kept_.c_str()), 0);

      std::string out;
      int result = Run(c.change, m, &out);
      // The checked file is reached through the link, or the store already
      // holds it: either way the write goes into the file that was checked.
      bool written = c.change == Change::kLinkToTheChecked ||
                     (m.store_opened && c.change != Change::kTruncate);
      EXPECT_EQ(result, written ? pergolt::kSuccess : pergolt::kImageNotWritten) << what;
      EXPECT_EQ(Escaped(out), Escaped(written ? "" : failed)) << what;
      std::string checked_after = ReadFile(kept_);
      if (c.change == Change::kTruncate) {
        EXPECT_TRUE(checked_after == TestImage().substr(0, 70)) << what;
      } else {
        EXPECT_TRUE(checked_after == (written ? updated : TestImage())) << what;
      }
      // Whatever else stands at the name, or was meant to, is never written.
      if (c.change == Change::kLinkToAnother || c.change == Change::kRenameOver) {
        EXPECT_TRUE(ReadFile(image_) == other) << what;
      }
      if (c.change == Change::kLinkToAnother) {
        EXPECT_TRUE(ReadFile(dir_.File("other.bin")) == other) << what;
      }
      if (c.change == Change::kDelete) {
        EXPECT_FALSE(testsupport::FileExists(image_)) << what << ": the store made a file";
      }
    }
  }
}

}  // namespace
