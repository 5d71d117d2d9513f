#include "platform/file.h"

#include <gtest/gtest.h>

#include "testsupport/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

TEST(PlatformFileTest, ExistenceIsAnyKindOfEntry) {
  testsupport::TempDir dir;
  WriteFile(dir.File("f"), "x");
  EXPECT_TRUE(platform::PathExists(dir.File("f").c_str()));
  EXPECT_TRUE(platform::PathExists(dir.path().c_str()));
  EXPECT_FALSE(platform::PathExists(dir.File("missing").c_str()));
  EXPECT_FALSE(platform::PathExists(""));
  EXPECT_FALSE(platform::PathExists(nullptr));
}

TEST(PlatformFileTest, OpeningNeverCreatesAndRefusesDirectories) {
  testsupport::TempDir dir;
  EXPECT_EQ(platform::OpenForUpdate(dir.File("new").c_str()), platform::kNoFile);
  EXPECT_FALSE(testsupport::FileExists(dir.File("new")));
  EXPECT_EQ(platform::OpenForReading(dir.path().c_str()), platform::kNoFile);
  EXPECT_EQ(platform::OpenForUpdate(dir.path().c_str()), platform::kNoFile);
}

TEST(PlatformFileTest, ReadWriteAndResize) {
  testsupport::TempDir dir;
  std::string path = dir.File("f");
  WriteFile(path, "0123456789");
  int fd = platform::OpenForUpdate(path.c_str());
  ASSERT_NE(fd, platform::kNoFile);
  char buffer[16];
  ASSERT_TRUE(platform::SeekTo(fd, 8));
  EXPECT_EQ(platform::ReadFully(fd, buffer, sizeof buffer), 2);
  EXPECT_EQ(platform::FileSize(fd), 10);
  ASSERT_TRUE(platform::SetFileSize(fd, 12));
  ASSERT_TRUE(platform::SeekTo(fd, 2));
  ASSERT_TRUE(platform::WriteFully(fd, "ab", 2));
  EXPECT_TRUE(platform::Flush(fd));
  EXPECT_TRUE(platform::Close(fd));
  EXPECT_EQ(ReadFile(path), std::string("01ab456789\0\0", 12));
}

TEST(PlatformFileTest, FaultHookFailsTheChosenOperation) {
  testsupport::TempDir dir;
  std::string path = dir.File("f");
  WriteFile(path, "abc");
  platform::SetFaultHook([](platform::Op op) { return op == platform::Op::kRead; });
  int fd = platform::OpenForReading(path.c_str());
  ASSERT_NE(fd, platform::kNoFile);
  char buffer[4];
  EXPECT_EQ(platform::ReadFully(fd, buffer, 3), -1);
  EXPECT_TRUE(platform::Close(fd));
  platform::SetFaultHook(nullptr);
}

TEST(PlatformFileTest, IdentityIsTheFileNotTheName) {
  testsupport::TempDir dir;
  WriteFile(dir.File("a"), "same bytes");
  WriteFile(dir.File("b"), "same bytes");
  auto id_of = [&](const std::string& name) {
    platform::FileId id;
    int fd = platform::OpenForReading(dir.File(name).c_str());
    EXPECT_NE(fd, platform::kNoFile) << name;
    EXPECT_TRUE(platform::Identify(fd, id)) << name;
    platform::Close(fd);
    return id;
  };
  EXPECT_TRUE(id_of("a") == id_of("a"));
  EXPECT_FALSE(id_of("a") == id_of("b"));
  platform::FileId before = id_of("a");
  WriteFile(dir.File("a"), "rewritten in place");
  EXPECT_TRUE(id_of("a") == before);
}

TEST(PlatformFileTest, ShortWriteFaultWritesHalfAndFails) {
  testsupport::TempDir dir;
  std::string path = dir.File("f");
  WriteFile(path, "");
  int fd = platform::OpenForUpdate(path.c_str());
  ASSERT_NE(fd, platform::kNoFile);
  platform::SetFaultHook([](platform::Op op) { return op == platform::Op::kShortWrite; });
  EXPECT_FALSE(platform::WriteFully(fd, "abcdef", 6));
  platform::SetFaultHook(nullptr);
  EXPECT_TRUE(platform::Close(fd));
  EXPECT_EQ(ReadFile(path), "abc");
}

}  // namespace
