// End to end, the faults that once left an image neither old nor new: a
// file-size limit that killed the run in the middle of the write, and two
// runs on one image at once, of which one change was lost.
#ifdef __linux__
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "pergolt/e2e_fixture.h"
#include "testsupport/counts.h"

namespace {

using namespace e2e;

class OneFileTest : public PergoltTest {
 protected:
  testsupport::RunResult Tool(const std::vector<std::string>& args,
                              testsupport::RunOptions options = {}) {
    options.working_dir = dir_.path();
    return testsupport::Run(testsupport::ToolProgram(), args, options);
  }
};

#ifndef _WIN32  // file-size limits are POSIX's
// The run is not killed: the write past the limit fails, is undone, and is
// reported. Each limit cuts the write at another place, or before it.
TEST_F(OneFileTest, FileSizeLimitsLeaveTheImageAsItWas) {
  WriteConfig("TxDelay = 42\nInfoText = new info\n" + kAllTexts);
  const std::string failed = kBanner + "\aError: Writing file " + image_ + ".";
  for (std::size_t size : {std::size_t{1300}, std::size_t{100}}) {
    for (long long limit : {1, 59, 100, 1000}) {
      WriteImage(TestImage().substr(0, size));
      testsupport::RunOptions options;
      options.file_size_limit = limit;
      auto r = Pergolt({image_, config_}, options);  // checks the image is as it was
      EXPECT_EQ(r.exit_status, 4) << "image of " << size << ", limit " << limit;
      EXPECT_EQ(Escaped(r.out), Escaped(failed)) << "image of " << size << ", limit " << limit;

      auto tool = Tool({"apply", image_, config_}, options);
      EXPECT_EQ(tool.exit_status, 4) << "apply, image of " << size << ", limit " << limit;
      EXPECT_TRUE(ReadFile(dir_.File(image_)) == TestImage().substr(0, size))
          << "apply, image of " << size << ", limit " << limit;
    }
  }
}

// A backup that cannot be written whole is no backup: none is left, and the
// image is not touched.
TEST_F(OneFileTest, FileSizeLimitStopsTheBackupCleanly) {
  testsupport::RunOptions options;
  options.file_size_limit = 1000;
  auto r = Tool({"apply", "--backup", image_, config_}, options);
  EXPECT_EQ(r.exit_status, 73) << r.err;
  EXPECT_FALSE(testsupport::FileExists(dir_.File(image_ + ".bak")));
  EXPECT_TRUE(ReadFile(dir_.File(image_)) == TestImage());
}
#endif

#ifdef __linux__
// The kernel lists a process that waits for a lock with "->".
bool SomeoneWaitsForALockOn(ino_t inode) {
  std::ifstream locks("/proc/locks");
  std::string line;
  const std::string tail = ":" + std::to_string(inode) + " ";
  while (std::getline(locks, line)) {
    if (line.find("->") != std::string::npos && line.find(tail) != std::string::npos) return true;
  }
  return false;
}

// Takes the lock on the image at `path` as another run would: `holder` is
// the open descriptor, `inode` the file's.
void HoldLock(const std::string& path, int flags, int* holder, ino_t* inode) {
  *holder = open(path.c_str(), flags | O_CLOEXEC);
  ASSERT_GE(*holder, 0);
  ASSERT_EQ(flock(*holder, LOCK_EX), 0);
  struct stat st;
  ASSERT_EQ(fstat(*holder, &st), 0);
  *inode = st.st_ino;
}

// Gives a started run up to five seconds to wait for the lock on `inode`.
bool RunWaitsForTheLock(ino_t inode) {
  for (int polls = 0; polls < 5000; ++polls) {
    if (SomeoneWaitsForALockOn(inode)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Another run holds the image: pergolt waits without a word, pergolt-tool
// apply says that it waits; both then do their whole run.
TEST_F(OneFileTest, ARunWaitsForTheRunThatHoldsTheImage) {
  WriteConfig("TxDelay = 42\n" + kAllTexts);
  for (bool tool : {false, true}) {
    WriteImage(TestImage());
    const std::string path = dir_.File(image_);
    int holder;
    ino_t inode;
    ASSERT_NO_FATAL_FAILURE(HoldLock(path, O_RDONLY, &holder, &inode));

    testsupport::RunResult r;
    std::thread run([&] {
      r = tool ? Tool({"apply", image_, config_}) : Pergolt({image_, config_});
    });
    EXPECT_TRUE(RunWaitsForTheLock(inode)) << "the run never waited for the lock";
    EXPECT_TRUE(ReadFile(path) == TestImage()) << "written while another run held the image";
    close(holder);
    run.join();

    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(GetField(ReadFile(path), "TxDelay"), "\x2A");
    if (tool) {
      EXPECT_EQ(r.err, "pergolt-tool: waiting for another run on " + image_ + "\n");
    } else {
      EXPECT_EQ(Escaped(r.out), Escaped(kBanner));
    }
  }
}

// What show reports of an image is what the image held once it had the
// lock: the length too, when the run it waited for lengthened the image.
TEST_F(OneFileTest, ShowTellsTheLengthOfTheImageItWaitedFor) {
  const std::string full = TestImage().substr(0, 1300);
  WriteImage(full.substr(0, 100));
  const std::string path = dir_.File(image_);
  int holder;
  ino_t inode;
  ASSERT_NO_FATAL_FAILURE(HoldLock(path, O_RDWR, &holder, &inode));

  testsupport::RunResult r;
  std::thread run([&] { r = Tool({"show", "--json", image_}); });
  EXPECT_TRUE(RunWaitsForTheLock(inode)) << "show never waited for the lock";
  EXPECT_EQ(pwrite(holder, full.data() + 100, full.size() - 100, 100),
            static_cast<ssize_t>(full.size() - 100));
  close(holder);
  run.join();

  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(r.out.find("\"length\": 1300,"), std::string::npos) << r.out;
  // The wait is told (the run waits in the lock only after a quiet second);
  // no short image is.
  EXPECT_EQ(r.err, "pergolt-tool: waiting for another run on " + image_ + "\n")
      << "warned of a short image that was no longer short";
}
#endif

// Pairs of runs on one image at the same moment, pergolt and pergolt-tool
// apply, each setting another field: both changes must survive every time,
// and nothing else may change.
TEST_F(OneFileTest, ConcurrentRunsTakeTurns) {
  WriteFile(dir_.File("a.cfg"), "TxDelay = 42\n" + kAllTexts);
  WriteFile(dir_.File("b.cfg"), "Frack = 4660\n" + kAllTexts);
  WriteImage(TestImage());
  ASSERT_EQ(Pergolt({image_, "a.cfg"}).exit_status, 0);
  auto lone = Tool({"apply", image_, "b.cfg"});
  ASSERT_EQ(lone.exit_status, 0) << lone.err;
  const std::string both = ReadFile(dir_.File(image_));
  ASSERT_EQ(GetField(both, "TxDelay"), "\x2A");
  ASSERT_EQ(GetField(both, "Frack"), "\x34\x12");
  std::string lone_err = lone.err;
  std::erase(lone_err, '\r');
  const std::string waiting = "pergolt-tool: waiting for another run on " + image_ + "\n";

  testsupport::RunOptions options;
  options.working_dir = dir_.path();
  const std::string pergolt = testsupport::PergoltProgram();
  const std::string tool = testsupport::ToolProgram();
  int lost = 0, waited = 0;
#ifdef _WIN32
  const int pairs = testsupport::CountFromEnvironment("PERGOLT_PAIRS", 40);  // Wine starts slowly
#else
  const int pairs = testsupport::CountFromEnvironment("PERGOLT_PAIRS", 300);
#endif
  for (int i = 0; i < pairs; ++i) {
    WriteImage(TestImage());
    testsupport::RunResult a, b;
    std::thread first([&] { a = testsupport::Run(pergolt, {image_, "a.cfg"}, options); });
    std::thread second([&] { b = testsupport::Run(tool, {"apply", image_, "b.cfg"}, options); });
    first.join();
    second.join();
    ASSERT_EQ(a.exit_status, 0) << "pair " << i;
    ASSERT_EQ(b.exit_status, 0) << "pair " << i << ": " << b.err;
    EXPECT_EQ(a.err, "") << "pair " << i;
    // The error stream is in text mode on Windows: CR LF ends each line.
    std::erase(b.err, '\r');
    if (b.err == waiting + lone_err) {
      ++waited;
    } else {
      EXPECT_EQ(b.err, lone_err) << "pair " << i;
    }
    if (!(ReadFile(dir_.File(image_)) == both)) ++lost;
  }
  EXPECT_EQ(lost, 0) << "of " << pairs << " pairs, " << waited << " of which waited";
}

// Two apply --backup runs at once on one image, reached through two names (a
// hard link) so that each makes a backup of its own: each backup is the
// image as that run found it once the lock was its own, and the image ends
// with both changes.
TEST_F(OneFileTest, ConcurrentBackupsAreTheImageEachRunFound) {
  WriteFile(dir_.File("a.cfg"), "TxDelay = 42\n" + kAllTexts);
  WriteFile(dir_.File("b.cfg"), "Frack = 4660\n" + kAllTexts);
  const std::string other = "other.bin";
  const std::string old_image = TestImage();
  auto applied = [&](const std::vector<const char*>& configs) {
    WriteImage(old_image);
    for (const char* config : configs) EXPECT_EQ(Pergolt({image_, config}).exit_status, 0);
    return ReadFile(dir_.File(image_));
  };
  const std::string only_a = applied({"a.cfg"}), only_b = applied({"b.cfg"});
  const std::string both = applied({"a.cfg", "b.cfg"});
  std::filesystem::create_hard_link(dir_.File(image_), dir_.File(other));

  const int rounds = testsupport::CountFromEnvironment("PERGOLT_PAIRS", 100);
  int wrong = 0, a_first = 0;
  for (int i = 0; i < rounds; ++i) {
    WriteImage(old_image);  // in place: the link still names the same file
    std::remove(dir_.File(image_ + ".bak").c_str());
    std::remove(dir_.File(other + ".bak").c_str());
    testsupport::RunResult a, b;
    std::thread first([&] { a = Tool({"apply", "--backup", image_, "a.cfg"}); });
    std::thread second([&] { b = Tool({"apply", "--backup", other, "b.cfg"}); });
    first.join();
    second.join();
    ASSERT_EQ(a.exit_status, 0) << "round " << i << ": " << a.err;
    ASSERT_EQ(b.exit_status, 0) << "round " << i << ": " << b.err;
    const std::string backup_a = ReadFile(dir_.File(image_ + ".bak"));
    const std::string backup_b = ReadFile(dir_.File(other + ".bak"));
    bool a_went_first = backup_a == old_image && backup_b == only_a;
    bool b_went_first = backup_b == old_image && backup_a == only_b;
    if (a_went_first) ++a_first;
    if (!(a_went_first || b_went_first) || !(ReadFile(dir_.File(image_)) == both)) ++wrong;
  }
  EXPECT_EQ(wrong, 0) << "of " << rounds << " rounds, " << a_first << " with a first";
}

}  // namespace
