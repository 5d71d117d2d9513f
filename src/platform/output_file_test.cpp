/*
 * Exercises NewFile, the name queries and ReadWhole on real files, each test in a TempDir of its
 * own. Write runs the whole Create, Write, Commit sequence and gives back one error value, and
 * Names lists the folder so that a leftover scratch file spoils a comparison. The tests for links,
 * permission bits and signals are left out on Windows, as they use POSIX calls such as symlink and
 * fork. The signal test runs each case in a forked child and judges it by its wait status and by
 * what is left in the folder.
 */
#include "platform/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/read_whole.h"
#include "testsupport/temp_dir.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// The names in the folder, so that a scratch file left behind shows.
std::string Names(const std::string& folder) {
  // Each name is followed by a space, and names that start with a dot are listed too. The order is
  // the directory's own, which does not matter while a single name is expected.
  std::string names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    names += e.path().filename().string() + " ";
  }
  return names;
}

// A failed step skips the later ones, so the result is the first error, or 0. The destructor runs
// on return and abandons what Commit did not put in place.
int Write(const std::string& name, const std::string& bytes, bool replace) {
  platform::NewFile file;
  platform::Status status = file.Create(name.c_str());
  if (status.ok()) status = file.Write(bytes.data(), bytes.size());
  if (status.ok()) status = file.Commit(replace);
  return status.error();
}

TEST(OutputFileTest, AppearsWholeAndReplacesOnlyWhenAsked) {
  testsupport::TempDir dir;
  std::string name = dir.File("out");
  EXPECT_EQ(Write(name, "first", false), 0);
  EXPECT_EQ(ReadFile(name), "first");
  EXPECT_EQ(Write(name, "second", false), EEXIST);
  EXPECT_EQ(ReadFile(name), "first");
  EXPECT_EQ(Write(name, "third", true), 0);
  EXPECT_EQ(ReadFile(name), "third");
  EXPECT_EQ(Names(dir.path()), "out ");
}

TEST(OutputFileTest, AbandonedFileLeavesNothing) {
  testsupport::TempDir dir;
  WriteFile(dir.File("out"), "old");
  {
    // The block ends without a Commit, so the destructor alone has to remove the scratch file.
    platform::NewFile file;
    ASSERT_TRUE(file.Create(dir.File("out").c_str()).ok());
    ASSERT_TRUE(file.Write("new", 3).ok());
  }
  EXPECT_EQ(ReadFile(dir.File("out")), "old");
  EXPECT_EQ(Names(dir.path()), "out ");
  platform::NewFile file;
  // The scratch file goes into the folder of the final name, so a missing folder shows at Create
  // already, before anything is written.
  EXPECT_EQ(file.Create(dir.File("no-such-folder/out").c_str()).error(), ENOENT);
}

#ifndef _WIN32
TEST(OutputFileTest, OwnerOnlyWhateverTheUmaskAndNeverThroughLinks) {
  testsupport::TempDir dir;
  std::string target = dir.File("target"), link = dir.File("link");
  WriteFile(target, "target");
  ASSERT_EQ(symlink("target", link.c_str()), 0);
  // With an empty umask nothing masks off extra permission bits, so 0600 below must come from the
  // creation itself.
  mode_t old_mask = umask(0);
  EXPECT_EQ(Write(link, "x", false), EEXIST);  // a link counts as an entry
  EXPECT_EQ(Write(dir.File("dangling"), "x", false), 0);
  EXPECT_EQ(Write(link, "new", true), 0);
  // Put back before the ASSERT lines, which could leave the test with the process still at umask
  // 0.
  umask(old_mask);
  EXPECT_EQ(ReadFile(target), "target");
  EXPECT_EQ(ReadFile(link), "new");
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(dir.File("dangling").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(OutputFileTest, SameFileThroughLinks) {
  testsupport::TempDir dir;
  std::string a = dir.File("a");
  WriteFile(a, "a");
  // Same bytes, different file: SameFile must go by identity, not by content.
  WriteFile(dir.File("other"), "a");
  ASSERT_EQ(symlink("a", dir.File("soft").c_str()), 0);
  ASSERT_EQ(link(a.c_str(), dir.File("hard").c_str()), 0);
  EXPECT_TRUE(platform::SameFile(a.c_str(), dir.File("soft").c_str()));
  EXPECT_TRUE(platform::SameFile(a.c_str(), dir.File("hard").c_str()));
  EXPECT_FALSE(platform::SameFile(a.c_str(), dir.File("other").c_str()));
  EXPECT_FALSE(platform::SameFile(a.c_str(), dir.File("missing").c_str()));
  EXPECT_EQ(platform::KindOf(dir.File("soft").c_str()), platform::EntryKind::kRegular);
  EXPECT_EQ(platform::KindOf(dir.path().c_str()), platform::EntryKind::kDirectory);
  EXPECT_EQ(platform::KindOf("/dev/null"), platform::EntryKind::kOther);
  EXPECT_EQ(platform::KindOf(dir.File("missing").c_str()), platform::EntryKind::kMissing);
  EXPECT_TRUE(platform::IsLink(dir.File("soft").c_str()));
  // A hard link is one more name for the same file, so nothing marks it as a link.
  EXPECT_FALSE(platform::IsLink(dir.File("hard").c_str()));
  EXPECT_FALSE(platform::IsLink(dir.File("missing").c_str()));
}

// A signal that ends the program while a file is being written takes the
// scratch file with it (it may hold the password), and still ends the
// program as that signal does; a program that ignores hang-ups goes on
// ignoring them.
TEST(OutputFileTest, AnEndingSignalRemovesTheScratchFile) {
  static const struct {
    int signal_number;
    bool ignored;
  } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGHUP, true}};
  for (const auto& c : cases) {
    testsupport::TempDir dir;
    WriteFile(dir.File("out"), "old");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::signal(c.signal_number, c.ignored ? SIG_IGN : SIG_DFL);
      {
        // The block closes before _exit, which runs no destructors; otherwise the ignoring child
        // would leave its scratch file behind.
        platform::NewFile file;
        if (!file.Create(dir.File("out").c_str()).ok() || !file.Write("new", 3).ok()) _exit(2);
        raise(c.signal_number);
      }
      // Exit code 3 tells the parent that the signal did not end the child, as 2 above tells of a
      // failed setup.
      _exit(c.ignored ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.signal_number;
    } else {
      // The parent must see death by that very signal; an exit called from a handler would show as
      // a normal end.
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number)
          << c.signal_number << ": status " << status;
    }
    // The ignoring child ended normally, and its destructor removed the file.
    EXPECT_EQ(Names(dir.path()), "out ") << c.signal_number;
    EXPECT_EQ(ReadFile(dir.File("out")), "old");
  }
}
#endif

TEST(ReadWholeTest, ReadsAllUpToTheLimit) {
  testsupport::TempDir dir;
  // Larger than the 65536-byte chunk of ReadWhole: three full chunks make 196608 bytes and a short
  // one of 3392 ends the loop. With the limit one lower only 3391 are still allowed, hence EFBIG.
  std::string big(200000, 'b');
  WriteFile(dir.File("f"), big);
  std::string bytes;
  EXPECT_TRUE(platform::ReadWhole(dir.File("f").c_str(), big.size(), bytes).ok());
  // Compared inside EXPECT_TRUE, so a mismatch does not print both long strings.
  EXPECT_TRUE(bytes == big);
  EXPECT_EQ(platform::ReadWhole(dir.File("f").c_str(), big.size() - 1, bytes).error(), EFBIG);
  EXPECT_EQ(platform::ReadWhole(dir.File("missing").c_str(), 10, bytes).error(), ENOENT);
#ifndef _WIN32
  EXPECT_EQ(platform::ReadWhole(dir.path().c_str(), 10, bytes).error(), EISDIR);
#endif
}

}  // namespace
