#include "platform/lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/file.h"
#include "testsupport/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<int> g_notices{0};
Clock::time_point g_noticed_at;
void CountNotice(const char*) {
  g_noticed_at = Clock::now();
  ++g_notices;
}

class PlatformLockTest : public ::testing::Test {
 protected:
  PlatformLockTest() { testsupport::WriteFile(path_, "image"); }
  int OpenOne() {
    int fd = platform::kNoFile;
    EXPECT_TRUE(platform::OpenForReading(path_.c_str(), fd).ok());
    return fd;
  }
  // Holds the lock on a second opening for `hold`, in the background as
  // another run would, and has this one wait for it.
  void WaitBehind(std::chrono::milliseconds hold, bool& done_before_release) {
    g_notices = 0;
    int first = OpenOne();
    ASSERT_TRUE(platform::LockExclusive(first, "image.bin", nullptr).ok());
    int second = OpenOne();
    std::atomic<bool> done{false};
    platform::Status result(-99);
    std::thread waiter([&] {
      result = platform::LockExclusive(second, "image.bin", &CountNotice);
      done = true;
    });
    std::this_thread::sleep_for(hold);
    done_before_release = done;
    (void)platform::Close(first);
    waiter.join();
    EXPECT_TRUE(result.ok());
    (void)platform::Close(second);
  }
  testsupport::TempDir dir_;
  std::string path_ = dir_.File("image.bin");
};

TEST_F(PlatformLockTest, AFreeLockIsTakenWithoutANotice) {
  g_notices = 0;
  int fd = OpenOne();
  EXPECT_TRUE(platform::LockExclusive(fd, "image.bin", &CountNotice).ok());
  EXPECT_EQ(g_notices, 0);
  (void)platform::Close(fd);
  // Closing released it: the next run takes it at once.
  fd = OpenOne();
  EXPECT_TRUE(platform::LockExclusive(fd, "image.bin", &CountNotice).ok());
  EXPECT_EQ(g_notices, 0);
  (void)platform::Close(fd);
}

// Locks belong to each opening of the file, so two openings in one process
// contend as two runs would. A turn of a moment goes without a word; a
// longer one is told once, and the wait goes on until the first run ends.
TEST_F(PlatformLockTest, ASecondRunWaitsAndSaysSoOnlyWhenItTakesLong) {
  bool done = false;
  WaitBehind(std::chrono::milliseconds(100), done);
  EXPECT_FALSE(done);
  EXPECT_EQ(g_notices, 0);

  Clock::time_point start = Clock::now();
  WaitBehind(std::chrono::milliseconds(platform::kQuietWaitMilliseconds + 800), done);
  EXPECT_FALSE(done);
  EXPECT_EQ(g_notices, 1);
  EXPECT_GE(g_noticed_at - start, std::chrono::milliseconds(platform::kQuietWaitMilliseconds));
}

}  // namespace
