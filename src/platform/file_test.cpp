/*
 * Runs the file layer against real files in a temporary folder, and against faults injected
 * through the process-wide hook. The tests write a file with the test support helpers, work on it
 * through platform descriptors, and read it back by name once the descriptor is closed. Where a
 * fault is wanted, the hook is set for that stretch and cleared afterwards. FIFO and device checks
 * are built only off Windows.
 */
#include "platform/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "testsupport/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Opens `path` with `open`, expecting success.
int Opened(platform::Status (*open)(const char*, int&), const std::string& path) {
  int fd = platform::kNoFile;
  // A failed expectation lets the test go on, so kNoFile may be returned; tests that go on to read
  // or write assert on the descriptor first.
  EXPECT_TRUE(open(path.c_str(), fd).ok()) << path;
  return fd;
}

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
  // Starts as a number that could be a descriptor, so the checks below prove that a failed open
  // itself stores kNoFile.
  int fd = 0;
  EXPECT_EQ(platform::OpenForUpdate(dir.File("new").c_str(), fd).error(), ENOENT);
  EXPECT_EQ(fd, platform::kNoFile);
  EXPECT_FALSE(testsupport::FileExists(dir.File("new")));
  EXPECT_FALSE(platform::OpenForReading(dir.path().c_str(), fd).ok());
  EXPECT_EQ(fd, platform::kNoFile);
  EXPECT_FALSE(platform::OpenForUpdate(dir.path().c_str(), fd).ok());
#ifndef _WIN32  // Windows refuses to open a folder at all, with EACCES
  EXPECT_EQ(platform::OpenForReading(dir.path().c_str(), fd).error(), EISDIR);
  EXPECT_EQ(platform::OpenForUpdate(dir.path().c_str(), fd).error(), EISDIR);
#endif
}

#ifndef _WIN32
// A FIFO or a device would hold a reader, or feed it without end: refused
// at once for reading and update, while the stream opening still waits for
// the writer that a FIFO meant to be read has.
TEST(PlatformFileTest, OnlyRegularFilesOpenWithoutAsking) {
  testsupport::TempDir dir;
  std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/null")}) {
    int fd = 0;
    EXPECT_EQ(platform::OpenForReading(path.c_str(), fd).error(), platform::kNotRegularFile)
        << path;
    EXPECT_EQ(platform::OpenForUpdate(path.c_str(), fd).error(), platform::kNotRegularFile) << path;
    EXPECT_EQ(fd, platform::kNoFile);
  }
  EXPECT_STREQ(platform::Describe(platform::Status(platform::kNotRegularFile)),
               "not a regular file");
  // A device stands in for the stream case, since opening the FIFO here would wait for a writer
  // that never comes.
  int fd = Opened(&platform::OpenAnyForReading, "/dev/null");
  EXPECT_TRUE(platform::Close(fd).ok());
}
#endif

TEST(PlatformFileTest, ReadWriteAndResize) {
  testsupport::TempDir dir;
  std::string path = dir.File("f");
  WriteFile(path, "0123456789");
  int fd = Opened(&platform::OpenForUpdate, path);
  ASSERT_NE(fd, platform::kNoFile);
  char buffer[16];
  std::size_t got = 0;
  std::int64_t size = 0;
  ASSERT_TRUE(platform::SeekTo(fd, 8).ok());
  // Asks for 16 bytes at offset 8 of a 10-byte file: the 2 that are left arrive, and the early end
  // is no error.
  EXPECT_TRUE(platform::ReadFully(fd, buffer, sizeof buffer, got).ok());
  EXPECT_EQ(got, 2u);
  EXPECT_TRUE(platform::FileSize(fd, size).ok());
  EXPECT_EQ(size, 10);
  // Grows the file from 10 to 12 bytes; the two zero bytes this adds show up in the final
  // comparison.
  ASSERT_TRUE(platform::SetFileSize(fd, 12).ok());
  ASSERT_TRUE(platform::SeekTo(fd, 2).ok());
  ASSERT_TRUE(platform::WriteFully(fd, "ab", 2).ok());
  EXPECT_TRUE(platform::Flush(fd).ok());
  EXPECT_TRUE(platform::Close(fd).ok());
  // The length is given because the text holds zero bytes, at the first of which a plain C string
  // would end.
  EXPECT_EQ(ReadFile(path), std::string("01ab456789\0\0", 12));
}

TEST(PlatformFileTest, FaultHookFailsTheChosenOperation) {
  testsupport::TempDir dir;
  std::string path = dir.File("f");
  WriteFile(path, "abc");
  // Only kRead fails, so the open and the close around it still work. The lambda captures nothing,
  // as it must to become a plain function pointer.
  platform::SetFaultHook([](platform::Op op) { return op == platform::Op::kRead; });
  int fd = Opened(&platform::OpenForReading, path);
  ASSERT_NE(fd, platform::kNoFile);
  char buffer[4];
  // A value no 3-byte read could give, so that the zero below shows `got` was reset before the
  // fault was reported.
  std::size_t got = 99;
  EXPECT_EQ(platform::ReadFully(fd, buffer, 3, got).error(), EIO);
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(platform::Close(fd).ok());
  // The hook outlives the test, so leaving it set would fail reads in tests that run later.
  platform::SetFaultHook(nullptr);
}

TEST(PlatformFileTest, IdentityIsTheFileNotTheName) {
  testsupport::TempDir dir;
  WriteFile(dir.File("a"), "same bytes");
  WriteFile(dir.File("b"), "same bytes");
  // Opens the file anew for each call, so equal ids cannot come from sharing one descriptor.
  auto id_of = [&](const std::string& name) {
    platform::FileId id;
    int fd = Opened(&platform::OpenForReading, dir.File(name));
    EXPECT_TRUE(platform::Identify(fd, id).ok()) << name;
    (void)platform::Close(fd);
    return id;
  };
  EXPECT_TRUE(id_of("a") == id_of("a"));
  // The contents are identical, so only the identity of the files can tell them apart.
  EXPECT_FALSE(id_of("a") == id_of("b"));
  platform::FileId before = id_of("a");
  WriteFile(dir.File("a"), "rewritten in place");
  EXPECT_TRUE(id_of("a") == before);
}

TEST(PlatformFileTest, ShortWriteFaultWritesHalfAndFails) {
  testsupport::TempDir dir;
  std::string path = dir.File("f");
  WriteFile(path, "");
  int fd = Opened(&platform::OpenForUpdate, path);
  ASSERT_NE(fd, platform::kNoFile);
  // Set after the open; WriteFully asks about kWrite first, gets false, and then meets the short
  // write. Of 6 bytes, 6 / 2 = 3 go out, which leaves "abc".
  platform::SetFaultHook([](platform::Op op) { return op == platform::Op::kShortWrite; });
  EXPECT_FALSE(platform::WriteFully(fd, "abcdef", 6).ok());
  platform::SetFaultHook(nullptr);
  EXPECT_TRUE(platform::Close(fd).ok());
  EXPECT_EQ(ReadFile(path), "abc");
}

}  // namespace
