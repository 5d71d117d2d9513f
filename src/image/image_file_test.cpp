#include "image/image_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/file.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// An image of `size` bytes with a recognisable pattern and the signature.
std::string Image(std::size_t size, bool signed_image = true) {
  std::string image(size, '\0');
  for (std::size_t i = 0; i < size; ++i) image[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  if (signed_image) {
    for (std::size_t i = 0; i < kSignatureSize && kBlockOffset + i < size; ++i) {
      image[kBlockOffset + i] = kSignature[i];
    }
  }
  return image;
}

// Makes the `occurrence`-th call of `op` fail (every call when 0).
struct Fault {
  static inline platform::Op op;
  static inline int occurrence = 0;
  static inline int seen = 0;
  static bool Hook(platform::Op o) {
    if (o != op) return false;
    ++seen;
    return occurrence == 0 || seen == occurrence;
  }
  Fault(platform::Op o, int n) {
    op = o;
    occurrence = n;
    seen = 0;
    platform::SetFaultHook(&Hook);
  }
  ~Fault() { platform::SetFaultHook(nullptr); }
};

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
  std::memcpy(&lower[kBlockOffset], "talven19", 8);
  std::string at_start = Image(200, false);
  std::memcpy(&at_start[0], kSignature, 8);
  std::string one_bit = Image(200);
  one_bit[kBlockOffset + 7] ^= 0x01;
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
  for (const auto& c : cases)
    EXPECT_EQ(CheckImageSignature(Put(c.bytes).c_str()), c.result) << c.name;
  EXPECT_EQ(CheckImageSignature(dir_.File("missing").c_str()), -1);
  EXPECT_EQ(CheckImageSignature(dir_.path().c_str()), -1);
}

TEST_F(ImageFileTest, LoadTakesBytes59To1220) {
  std::string image = Image(1300);
  ConfigBlock block;
  ASSERT_EQ(LoadConfigBlock(Put(image).c_str(), block), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes), kBlockSize), image.substr(59, 1162));
}

TEST_F(ImageFileTest, LoadOfAShortImageLeavesTheRestZero) {
  std::string image = Image(100);
  ConfigBlock block;
  std::memset(block.bytes, 0xEE, kBlockSize);
  ASSERT_EQ(LoadConfigBlock(Put(image).c_str(), block), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block.bytes), 41), image.substr(59));
  for (std::size_t i = 41; i < kBlockSize; ++i) ASSERT_EQ(block.bytes[i], 0) << i;
}

TEST_F(ImageFileTest, LoadFailures) {
  ConfigBlock block;
  std::memset(block.bytes, 0xEE, kBlockSize);
  EXPECT_EQ(LoadConfigBlock(dir_.File("missing").c_str(), block), -1);
  EXPECT_EQ(block.bytes[0], 0xEE);
  std::string path = Put(Image(1300));
  {
    Fault fault(platform::Op::kSeek, 1);
    EXPECT_EQ(LoadConfigBlock(path.c_str(), block), -1);
  }
  {
    Fault fault(platform::Op::kRead, 1);
    EXPECT_EQ(LoadConfigBlock(path.c_str(), block), -1);
  }
}

TEST_F(ImageFileTest, StoreWritesTheBlockInPlaceOnly) {
  std::string image = Image(1500);
  std::string path = Put(image);
  ConfigBlock block;
  ASSERT_EQ(LoadConfigBlock(path.c_str(), block), 0);
  ASSERT_EQ(StoreConfigBlock(path.c_str(), block), 0);
  EXPECT_EQ(ReadFile(path), image);

  for (std::size_t i = kSignatureSize; i < kBlockSize; ++i) block.bytes[i] = 0xA5;
  ASSERT_EQ(StoreConfigBlock(path.c_str(), block), 0);
  std::string expected = image;
  for (std::size_t i = kBlockOffset + kSignatureSize; i < kBlockEnd; ++i) expected[i] = '\xA5';
  EXPECT_EQ(ReadFile(path), expected);
}

TEST_F(ImageFileTest, StoreLengthensAShortImageTo1221Bytes) {
  std::string image = Image(100);
  std::string path = Put(image);
  ConfigBlock block;
  ASSERT_EQ(LoadConfigBlock(path.c_str(), block), 0);
  ASSERT_EQ(StoreConfigBlock(path.c_str(), block), 0);
  std::string after = ReadFile(path);
  ASSERT_EQ(after.size(), kBlockEnd);
  EXPECT_EQ(after.substr(0, 100), image);
  EXPECT_EQ(after.substr(100), std::string(kBlockEnd - 100, '\0'));
}

TEST_F(ImageFileTest, StoreNeverCreatesAFile) {
  ConfigBlock block;
  EXPECT_EQ(StoreConfigBlock(dir_.File("missing").c_str(), block), -1);
  EXPECT_FALSE(testsupport::FileExists(dir_.File("missing")));
  EXPECT_EQ(StoreConfigBlock(dir_.path().c_str(), block), -1);
}

// Every failing step is reported, and the image is put back as it was.
TEST_F(ImageFileTest, StoreFailuresAreReportedAndUndone) {
  static const struct {
    const char* name;
    platform::Op op;
    int occurrence;
    std::size_t image_size;
  } cases[] = {
      {"size", platform::Op::kSize, 1, 1500},
      {"first seek", platform::Op::kSeek, 1, 1500},
      {"reading the original", platform::Op::kRead, 1, 1500},
      {"lengthening", platform::Op::kSetSize, 1, 100},
      {"seek to the block", platform::Op::kSeek, 2, 1500},
      {"write", platform::Op::kWrite, 1, 1500},
      {"write to a short image", platform::Op::kWrite, 1, 100},
      {"flush", platform::Op::kFlush, 1, 1500},
      {"flush of a short image", platform::Op::kFlush, 1, 100},
  };
  for (const auto& c : cases) {
    std::string image = Image(c.image_size);
    std::string path = Put(image);
    ConfigBlock block;
    std::memset(block.bytes, 0x5A, kBlockSize);
    {
      Fault fault(c.op, c.occurrence);
      EXPECT_EQ(StoreConfigBlock(path.c_str(), block), -1) << c.name;
    }
    EXPECT_TRUE(ReadFile(path) == image) << c.name;
  }
}

TEST_F(ImageFileTest, StoreReportsAFailedClose) {
  std::string path = Put(Image(1500));
  ConfigBlock block;
  Fault fault(platform::Op::kClose, 1);
  EXPECT_EQ(StoreConfigBlock(path.c_str(), block), -1);
}

}  // namespace
