#include "image/image_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/file.h"
#include "testsupport/fault.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// An image of `size` bytes with a recognisable pattern and the signature.
std::string Image(std::size_t size, bool signed_image = true) {
  std::string image(size, '\0');
  for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  if (signed_image) {
    for (std::size_t i = 0; i < image::kSignatureSize && image::kBlockOffset + i < size; ++i) {
      image[image::kBlockOffset + i] = image::kSignature[i];
    }
  }
  return image;
}

using testsupport::Fault;

// Each step on its own, the image opened for it as a run opens it.
int Check(const std::string& path) {
  image::ImageFile file;
  if (!file.Open(path.c_str()).ok()) return -1;
  return image::CheckImageSignature(file);
}

int Load(const std::string& path, image::ConfigBlock& block) {
  image::ImageFile file;
  if (!file.Open(path.c_str()).ok()) return -1;
  return image::LoadConfigBlock(file, block);
}

int Store(const std::string& path, const image::ConfigBlock& block) {
  image::ImageFile file;
  if (!file.Open(path.c_str()).ok()) return -1;
  return image::StoreConfigBlock(path.c_str(), file, block);
}

class ImageFileTest : public ::testing::Test {
 protected:
  std::string Put(const std::string& bytes) {
    std::string path = dir_.File("image.bin");
    WriteFile(path, bytes);
    return path;
  }
  testsupport::TempDir dir_;
};

TEST_F(ImageFileTest, Signature) {
  std::string lower = Image(200);
  std::memcpy(&lower[image::kBlockOffset], "talven19", 8);
  std::string at_start = Image(200, false);
  std::memcpy(&at_start[0], image::kSignature, 8);
  std::string one_bit = Image(200);
  one_bit[image::kBlockOffset + 7] ^= 0x01;
  std::string byte67 = Image(200);
  byte67[67] = '\xFF';
  static const struct {
    const char* name;
    std::string bytes;
    int result;
  } cases[] = {
      {"empty", "", 1},
      {"66 bytes", Image(66), 1},
      {"67 bytes", Image(67), 0},
      {"1221 bytes", Image(1221), 0},
      {"lower case", lower, 1},
      {"only at byte 0", at_start, 1},
      {"one bit off", one_bit, 1},
      {"byte 67 plays no part", byte67, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(Check(Put(c.bytes)), c.result) << c.name;
  EXPECT_EQ(Check(dir_.File("missing")), -1);
  EXPECT_EQ(Check(dir_.path()), -1);
}

TEST_F(ImageFileTest, LoadTakesBytes59To1220) {
  std::string image = Image(1300);
  image::ConfigBlock block;
  ASSERT_EQ(Load(Put(image), block), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes), image::kBlockSize),
            image.substr(59, 1162));
}

TEST_F(ImageFileTest, LoadOfAShortImageLeavesTheRestZero) {
  std::string image = Image(100);
  image::ConfigBlock block;
  std::memset(block.bytes, 0xEE, image::kBlockSize);
  ASSERT_EQ(Load(Put(image), block), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes), 41), image.substr(59));
  for (std::size_t i = 41; i < image::kBlockSize; ++i) ASSERT_EQ(block.bytes[i], 0) << i;
}

TEST_F(ImageFileTest, LoadFailures) {
  image::ConfigBlock block;
  std::memset(block.bytes, 0xEE, image::kBlockSize);
  EXPECT_EQ(Load(dir_.File("missing"), block), -1);
  EXPECT_EQ(block.bytes[0], 0xEE);
  std::string path = Put(Image(1300));
  {
    Fault fault(platform::Op::kSeek, 1);
    EXPECT_EQ(Load(path, block), -1);
  }
  {
    Fault fault(platform::Op::kRead, 1);
    EXPECT_EQ(Load(path, block), -1);
  }
}

TEST_F(ImageFileTest, StoreWritesTheBlockInPlaceOnly) {
  std::string image = Image(1500);
  std::string path = Put(image);
  image::ConfigBlock block;
  ASSERT_EQ(Load(path, block), 0);
  ASSERT_EQ(Store(path, block), 0);
  EXPECT_EQ(ReadFile(path), image);

  for (std::size_t i = image::kSignatureSize; i < image::kBlockSize; ++i) block.bytes[i] = 0xA5;
  ASSERT_EQ(Store(path, block), 0);
  std::string expected = image;
  for (std::size_t i = image::kBlockOffset + image::kSignatureSize; i < image::kBlockEnd; ++i)
    expected[i] = '\xA5';
  EXPECT_EQ(ReadFile(path), expected);
}

TEST_F(ImageFileTest, StoreLengthensAShortImageTo1221Bytes) {
  std::string image = Image(100);
  std::string path = Put(image);
  image::ConfigBlock block;
  ASSERT_EQ(Load(path, block), 0);
  ASSERT_EQ(Store(path, block), 0);
  std::string after = ReadFile(path);
  ASSERT_EQ(after.size(), image::kBlockEnd);
  EXPECT_EQ(after.substr(0, 100), image);
  EXPECT_EQ(after.substr(100), std::string(image::kBlockEnd - 100, '\0'));
}

TEST_F(ImageFileTest, StoreNeverCreatesAFile) {
  image::ConfigBlock block;
  EXPECT_EQ(Store(dir_.File("missing"), block), -1);
  EXPECT_FALSE(testsupport::FileExists(dir_.File("missing")));
  EXPECT_EQ(Store(dir_.path(), block), -1);
}

// The store's faults, each on a long and on a short image: a failing step is
// reported and leaves the old bytes at the old length; a close that fails
// after the sync leaves the new block, durable, and is no failure.
TEST_F(ImageFileTest, StoreFaultsLeaveTheOldImageOrTheNewOne) {
  static const struct {
    const char* name;
    platform::Op op;
    int occurrence;
    int result;
  } cases[] = {
      {"identifying the file", platform::Op::kIdentify, 2, -1},
      {"size", platform::Op::kSize, 2, -1},
      {"seek to read the old bytes", platform::Op::kSeek, 1, -1},
      {"reading the old bytes", platform::Op::kRead, 1, -1},
      {"seek to the block", platform::Op::kSeek, 2, -1},
      {"write", platform::Op::kWrite, 1, -1},
      {"short write", platform::Op::kShortWrite, 1, -1},
      {"sync", platform::Op::kFlush, 1, -1},
      {"close after the sync", platform::Op::kClose, 1, 0},
  };
  for (std::size_t size : {std::size_t{1500}, std::size_t{100}}) {
    for (const auto& c : cases) {
      std::string image = Image(size);
      std::string path = Put(image);
      image::ConfigBlock block;
      std::memset(block.bytes, 0x5A, image::kBlockSize);
      int result;
      {
        Fault fault(c.op, c.occurrence);
        result = Store(path, block);
        EXPECT_GE(Fault::seen(), c.occurrence) << c.name << ": the step never ran";
      }
      EXPECT_EQ(result, c.result) << c.name << ", image of " << size;
      std::string expected = image;
      if (c.result == 0) {
        expected.resize(std::max(size, image::kBlockEnd));
        expected.replace(image::kBlockOffset, image::kBlockSize,
                         reinterpret_cast<char*>(block.bytes), image::kBlockSize);
      }
      std::string after = ReadFile(path);
      EXPECT_EQ(after.size(), expected.size()) << c.name << ", image of " << size;
      EXPECT_TRUE(after == expected) << c.name << ", image of " << size;
    }
  }
}

// Only the file that was checked is written, and only while it has the
// length it had then.
TEST_F(ImageFileTest, StoreWritesOnlyTheCheckedFile) {
  std::string image = Image(1500);
  std::string path = Put(image);
  std::string other_path = dir_.File("other.bin");
  image::ConfigBlock block;
  std::memset(block.bytes, 0x5A, image::kBlockSize);

  image::ImageFile checked;
  ASSERT_TRUE(checked.Open(path.c_str()).ok());
  WriteFile(other_path, image);
  EXPECT_EQ(image::StoreConfigBlock(other_path.c_str(), checked, block), -1);
  EXPECT_TRUE(ReadFile(other_path) == image);
  EXPECT_TRUE(ReadFile(path) == image);

  WriteFile(path, image + "x");  // same file, another length
  EXPECT_EQ(image::StoreConfigBlock(path.c_str(), checked, block), -1);
  EXPECT_TRUE(ReadFile(path) == image + "x");
  checked.Close();

  image::ImageFile unknown;  // never opened: there is no checked file
  EXPECT_EQ(image::StoreConfigBlock(path.c_str(), unknown, block), -1);
  EXPECT_TRUE(ReadFile(path) == image + "x");
}

// A kill can leave a mix of old and new only within the one write: until it
// starts, a short image keeps its length, and nothing lengthens it first.
std::string g_watched;
std::uintmax_t g_size_at_write = 0;
bool g_set_size = false;
bool WatchStore(platform::Op op) {
  if (op == platform::Op::kWrite) g_size_at_write = ReadFile(g_watched).size();
  if (op == platform::Op::kSetSize) g_set_size = true;
  return false;
}

TEST_F(ImageFileTest, TheWriteItselfLengthensAShortImage) {
  g_watched = Put(Image(100));
  g_set_size = false;
  image::ConfigBlock block;
  {
    testsupport::ScopedFaultHook watch(&WatchStore);
    EXPECT_EQ(Store(g_watched, block), 0);
  }
  EXPECT_EQ(g_size_at_write, 100u);
  EXPECT_FALSE(g_set_size);
  EXPECT_EQ(ReadFile(g_watched).size(), image::kBlockEnd);
}

// Where the file system offers no locks the run goes on without one.
TEST_F(ImageFileTest, NoLocksNoHindrance) {
  std::string path = Put(Image(1500));
  image::ConfigBlock block;
  std::memset(block.bytes, 0x5A, image::kBlockSize);
  Fault fault(platform::Op::kLock, 0);
  image::ImageFile file;
  ASSERT_TRUE(file.Open(path.c_str()).ok());
  EXPECT_EQ(Fault::seen(), 1);
  EXPECT_EQ(image::CheckImageSignature(file), 0);
  EXPECT_EQ(image::StoreConfigBlock(path.c_str(), file, block), 0);
  EXPECT_EQ(ReadFile(path).substr(image::kBlockOffset, 4), "ZZZZ");
}

// The check and the load read through the one descriptor, whatever the name
// names by then.
TEST_F(ImageFileTest, CheckAndLoadReadTheOpenedFile) {
  std::string image = Image(1300);
  std::string path = Put(image);
  image::ImageFile file;
  ASSERT_TRUE(file.Open(path.c_str()).ok());
#ifndef _WIN32  // Windows removes no open file
  ASSERT_EQ(std::remove(path.c_str()), 0);
#endif
  EXPECT_EQ(image::CheckImageSignature(file), 0);
  image::ConfigBlock block;
  ASSERT_EQ(image::LoadConfigBlock(file, block), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes), image::kBlockSize),
            image.substr(59, 1162));
#ifndef _WIN32
  EXPECT_FALSE(image::ImageFile().Open(path.c_str()).ok());
#endif
}

#ifndef _WIN32
// What is not a regular file is no image, and is refused at once: a FIFO
// that no one writes, a device, a folder. Looking at a configuration for the
// signature refuses them alike and never waits for a lock.
TEST_F(ImageFileTest, OnlyARegularFileOpensAndNothingWaits) {
  std::string fifo = dir_.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  static const struct {
    const char* name;
    std::string path;
    int error;
  } cases[] = {
      {"a FIFO without a writer", fifo, platform::kNotRegularFile},
      {"a device", "/dev/zero", platform::kNotRegularFile},
      {"a folder", dir_.path(), EISDIR},
  };
  for (const auto& c : cases) {
    image::ImageFile file;
    EXPECT_EQ(file.Open(c.path.c_str()).error(), c.error) << c.name;
    EXPECT_FALSE(image::CarriesSignature(c.path.c_str())) << c.name;
  }
  // A writer waiting for the FIFO's reader goes on waiting: looking must
  // not open it, or what it writes would be lost.
  std::atomic<bool> writer_went_on{false};
  std::thread writer([&] {
    int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    writer_went_on = true;
    if (fd >= 0) close(fd);
  });
  EXPECT_FALSE(image::CarriesSignature(fifo.c_str()));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(writer_went_on);
  int reader = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
  writer.join();
  close(reader);

  std::string path = Put(Image(1300));
  image::ImageFile held;
  ASSERT_TRUE(held.Open(path.c_str()).ok());
  EXPECT_TRUE(image::CarriesSignature(path.c_str()));  // returns although the lock is held
  EXPECT_FALSE(image::CarriesSignature(Put(Image(1300, false)).c_str()));
}
#endif

}  // namespace
