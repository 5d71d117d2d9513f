#include "platform/lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/file.h"
#include "testsupport/temp_dir.h"

namespace {

std::atomic<int> g_notices{0};
void CountNotice(const char*) { ++g_notices; }

class PlatformLockTest : public ::testing::Test {
 protected:
  PlatformLockTest() { testsupport::WriteFile(path_, "image"); }
  int OpenOne() {
    int fd = platform::OpenForReading(path_.c_str());
    EXPECT_NE(fd, platform::kNoFile);
    return fd;
  }
  testsupport::TempDir dir_;
  std::string path_ = dir_.File("image.bin");
};

TEST_F(PlatformLockTest, AFreeLockIsTakenWithoutANotice) {
  g_notices = 0;
  int fd = OpenOne();
  EXPECT_EQ(platform::LockExclusive(fd, "image.bin", &CountNotice), platform::LockResult::kLocked);
  EXPECT_EQ(g_notices, 0);
  platform::Close(fd);
  // Closing released it: the next run takes it at once.
  fd = OpenOne();
  EXPECT_EQ(platform::LockExclusive(fd, "image.bin", &CountNotice), platform::LockResult::kLocked);
  EXPECT_EQ(g_notices, 0);
  platform::Close(fd);
}

// Locks belong to each opening of the file, so two openings in one process
// contend as two runs would.
TEST_F(PlatformLockTest, ASecondRunWaitsUntilTheFirstClosesTheFile) {
  g_notices = 0;
  int first = OpenOne();
  ASSERT_EQ(platform::LockExclusive(first, "image.bin", nullptr), platform::LockResult::kLocked);
  int second = OpenOne();
  std::atomic<bool> done{false};
  platform::LockResult result = platform::LockResult::kNoLocks;
  std::thread waiter([&] {
    result = platform::LockExclusive(second, "image.bin", &CountNotice);
    done = true;
  });
  while (g_notices == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The notice comes before the wait, and the first still holds the lock.
  EXPECT_FALSE(done);
  platform::Close(first);
  waiter.join();
  EXPECT_EQ(result, platform::LockResult::kLocked);
  EXPECT_EQ(g_notices, 1);
  platform::Close(second);
}

}  // namespace
