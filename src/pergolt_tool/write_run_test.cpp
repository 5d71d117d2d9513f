// Every command that writes an image keeps the guarantees of pergolt's own
// run: load files reached through links, a name that other runs keep
// replacing, scratch files that a signal or a failed removal would leave,
// one size limit, and set's words the same as apply's.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "pergolt_tool/network_fixture.h"
#include "sha256/sha256.h"
#include "testsupport/trace.h"

namespace network_test {
namespace {

// Whether the cases that run the tool under strace can run here.
bool CanTrace() {
  return !testsupport::Sanitized() && testsupport::FileExists(testsupport::kStrace);
}

class WriteRunTest : public NetworkTest {
 protected:
  // The example image as a load file, its format told by `name`.
  void WriteLoadFile(const std::string& name) {
    Write("example.img", ExampleImage());
    auto r = Tool({"convert", "example.img", name});
    ASSERT_EQ(r.exit_status, 0) << r.err;
  }
  std::string Get(const std::string& image, const std::string& key) {
    auto r = Tool({"get", image, key});
    EXPECT_EQ(r.exit_status, 0) << image << ": " << r.err;
    return r.out;
  }
  // The scratch files left in `folder` of the test's folder.
  std::vector<std::string> Scratch(const std::string& folder = "") const {
    return testsupport::ScratchFiles(Path(folder));
  }
  testsupport::RunResult Traced(const std::vector<std::string>& strace_args,
                                const std::vector<std::string>& tool_args) {
    return testsupport::RunIn(
        dir_->path(), testsupport::kStrace,
        testsupport::StraceArgs("/dev/null", strace_args, testsupport::ToolProgram(), tool_args));
  }
};

const char* const kLoadFiles[] = {"a.hex", "a.s19"};

// Through a symbolic link the file it leads to is written, in its own
// folder, and the link stays a link; a backup is the image as it was.
TEST_F(WriteRunTest, ALoadFileThroughASymbolicLinkIsWrittenAtItsTarget) {
  for (const char* name : kLoadFiles) {
    Fresh();
    std::filesystem::create_directory(Path("real"));
    WriteLoadFile("real/" + std::string(name));
    const std::string old = Read("real/" + std::string(name));
    const std::string link = std::string("link") + name;
    std::filesystem::create_symlink("real/" + std::string(name), Path(link));
    Write("c.cfg", "TxDelay = 77\n");
    auto r = Tool({"set", "--backup", link, "TxDelay=99"});
    EXPECT_EQ(r.exit_status, 0) << name << ": " << r.err;
    EXPECT_EQ(r.out, "TxDelay: 30 -> 99\n") << name;
    EXPECT_TRUE(testsupport::FileExists(Path(link)) && std::filesystem::is_symlink(Path(link)))
        << name << ": the link is no longer a link";
    EXPECT_EQ(Get("real/" + std::string(name), "TxDelay"), "99\n") << name;
    EXPECT_TRUE(Read(link + ".bak") == old) << name;
    r = Tool({"apply", "-q", link, "c.cfg"});
    EXPECT_EQ(r.exit_status, 0) << name << ": " << r.err;
    EXPECT_EQ(Get("real/" + std::string(name), "TxDelay"), "77\n") << name;
    EXPECT_TRUE(std::filesystem::is_symlink(Path(link))) << name;
    EXPECT_TRUE(Scratch().empty() && Scratch("real").empty()) << name;
  }
}

// A load file with a second name is written in place, so that both names
// see the change, and stays one file.
TEST_F(WriteRunTest, AHardLinkedLoadFileChangesUnderEveryName) {
  for (const char* name : kLoadFiles) {
    Fresh();
    WriteLoadFile(name);
    const std::string other = std::string("other") + name;
    ASSERT_EQ(link(Path(name).c_str(), Path(other).c_str()), 0);
    struct stat before;
    ASSERT_EQ(stat(Path(name).c_str(), &before), 0);
    auto r = Tool({"set", other, "TxDelay=99", "InfoText=both names"});
    EXPECT_EQ(r.exit_status, 0) << name << ": " << r.err;
    EXPECT_EQ(Get(name, "TxDelay"), "99\n") << name;
    EXPECT_EQ(Get(name, "InfoText"), "both names\n") << name;
    EXPECT_TRUE(Read(name) == Read(other)) << name;
    struct stat after;
    ASSERT_EQ(stat(Path(name).c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << name;
    EXPECT_EQ(after.st_nlink, 2u) << name;
    // A failed write leaves the file whole and as it was.
    const std::string written = Read(name);
    if (CanTrace()) {
      r = Traced({"-e", "trace=write", "-e", "inject=write:error=EIO:when=1"},
                 {"set", name, "TxDelay=1"});
      EXPECT_EQ(r.exit_status, 4) << name << ": " << r.err;
      EXPECT_TRUE(Read(name) == written) << name;
    }
  }
}

// True when another process holds the file that `fd` refers to open.
bool OpenElsewhere(int fd) {
  struct stat mine;
  if (fstat(fd, &mine) != 0) return false;
  const std::string self = std::to_string(getpid());
  std::error_code e;
  for (const auto& process : std::filesystem::directory_iterator("/proc", e)) {
    const std::string pid = process.path().filename().string();
    if (pid == self || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(process.path() / "fd", ignored)) {
      struct stat st;
      if (stat(entry.path().c_str(), &st) == 0 && st.st_ino == mine.st_ino &&
          st.st_dev == mine.st_dev) {
        return true;
      }
    }
  }
  return false;
}

// Puts a new copy of the file in the name's place, holding its lock as a
// run that writes it anew does, each time the waiting `run` has opened the
// one before: `times` times over, or until the run ends.
testsupport::RunResult WhileReplaced(const std::string& dir, const std::string& name, int times,
                                     const std::vector<std::string>& run) {
  const std::string path = dir + "/" + name;
  const std::string text = ReadFile(path);
  // Close-on-exec: a lock that the program inherited would never go.
  int held = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  flock(held, LOCK_EX);
  testsupport::RunResult result;
  std::atomic<bool> done{false};
  std::thread runner([&] {
    result = testsupport::RunIn(dir, testsupport::ToolProgram(), run);
    done = true;
  });
  for (int i = 0; i < times && !done; ++i) {
    while (!done && !OpenElsewhere(held)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::string next = dir + "/next";
    WriteFile(next, text);
    int fd = open(next.c_str(), O_RDONLY | O_CLOEXEC);
    flock(fd, LOCK_EX);
    rename(next.c_str(), path.c_str());
    close(held);  // the lock the run waits on goes with it
    held = fd;
  }
  close(held);
  runner.join();
  return result;
}

TEST_F(WriteRunTest, ALoadFileReplacedWhileTheRunWaitsIsNeverCalledNoImage) {
  if (!testsupport::FileExists("/proc/locks")) GTEST_SKIP() << "no /proc/locks";
  for (const char* name : kLoadFiles) {
    Fresh();
    WriteLoadFile(name);
    auto r = WhileReplaced(dir_->path(), name, 12, {"set", name, "TxDelay=99"});
    EXPECT_EQ(r.exit_status, 0) << name << ": " << r.err;
    EXPECT_EQ(Get(name, "TxDelay"), "99\n") << name;
    r = WhileReplaced(dir_->path(), name, 70, {"apply", "-q", name, "/dev/null"});
    EXPECT_EQ(r.exit_status, 75) << name << ": " << r.err;
    EXPECT_NE(r.err.find(std::string(name) +
                         " kept being replaced by other runs while this run "
                         "waited for it; " +
                         name + " is left as it was; run again"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("is not a"), std::string::npos) << r.err;
  }
}

// A signal while a build has several images in flight removes them all.
TEST_F(WriteRunTest, NoScratchFileOfABuildOutlivesASignal) {
  if (!CanTrace()) GTEST_SKIP() << "no strace, or a sanitized build";
  Write("m.img", ExampleImage());
  Write("base.cfg", "TxDelay = 40\n");
  Write("s1.cfg", "DigipeaterCallsign = N1A\n");
  Write("s2.cfg", "DigipeaterCallsign = N2B\n");
  Write("s3.cfg", "DigipeaterCallsign = N3C\n");
  for (const char* signal : {"TERM", "INT", "HUP"}) {
    std::filesystem::remove_all(Path("out"));
    // The first flush comes once every image of the batch is written.
    auto r = Traced(
        {"-e", "trace=fsync", "-e", std::string("inject=fsync:signal=") + signal + ":when=1"},
        {"build", "m.img", "base.cfg", "s1.cfg", "s2.cfg", "s3.cfg", "-o", "out"});
    EXPECT_NE(r.exit_status, 0) << signal;
    std::vector<std::string> left;
    if (std::filesystem::exists(Path("out"))) left = Scratch("out");
    EXPECT_TRUE(left.empty()) << signal << ": " << left.size() << " scratch files left, first "
                              << (left.empty() ? "" : left[0]);
  }
}

// A copy that the system will not remove is named, and the status says so.
TEST_F(WriteRunTest, AScratchFileThatCannotBeRemovedIsNamed) {
  if (!CanTrace()) GTEST_SKIP() << "no strace, or a sanitized build";
  Write("a.img", ExampleImage());
  auto r = Traced({"-e", "trace=unlink", "-e", "inject=unlink:error=EIO"},
                  {"set", "--backup", "a.img", "TxDelay=99"});
  std::vector<std::string> left = Scratch();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(r.exit_status, 71) << r.err;
  EXPECT_NE(r.err.find("cannot remove the scratch file ./" + left[0] + "; remove it by hand"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(Read("a.img.bak") == ExampleImage());
  EXPECT_EQ(Get("a.img", "TxDelay"), "99\n");

  // A load file's new text that cannot be written, nor then removed.
  std::filesystem::remove(Path(left[0]));
  WriteLoadFile("a.hex");
  const std::string hex = Read("a.hex");
  r = Traced({"-e", "trace=write,unlink", "-e", "inject=write:error=EIO:when=1", "-e",
              "inject=unlink:error=EIO"},
             {"set", "a.hex", "TxDelay=99"});
  left = Scratch();
  ASSERT_EQ(left.size(), 1u) << r.err;
  EXPECT_EQ(r.exit_status, 4) << r.err;
  EXPECT_NE(r.err.find("/" + left[0] + "; remove it by hand"), std::string::npos) << r.err;
  EXPECT_TRUE(Read("a.hex") == hex);
}

// One limit for every command that reads an image, with one message.
TEST_F(WriteRunTest, AnImageLargerThanTheLimitIsRefusedByEveryCommand) {
  std::string head = ExampleImage();
  {
    std::ofstream big(Path("big.img"), std::ios::binary);
    big.write(head.data(), static_cast<std::streamsize>(head.size()));
  }
  std::filesystem::resize_file(Path("big.img"), (std::uintmax_t{1} << 30) + 1);
  Write("a.img", ExampleImage());
  Write("c.cfg", "TxDelay = 1\n");
  static const std::vector<std::vector<std::string>> commands = {
      {"set", "big.img", "TxDelay=1"},
      {"apply", "--backup", "big.img", "c.cfg"},
      {"export", "big.img"},
      {"diff", "a.img", "big.img"},
      {"convert", "big.img", "out.hex"},
      {"show", "big.img"},
      {"get", "big.img", "TxDelay"},
      {"table", "big.img"},
      {"build", "big.img", "c.cfg", "c.cfg", "-o", "out"},
      {"verify", "a.img", "big.img"},
      {"sheet", "big.img"},
  };
  for (const auto& c : commands) {
    auto r = Tool(c);
    EXPECT_EQ(r.exit_status, 2) << c[0] << ": " << r.err;
    EXPECT_EQ(r.err,
              "pergolt-tool: error: big.img is larger than 1 GiB, the most pergolt-tool takes for "
              "an image\n")
        << c[0];
    EXPECT_FALSE(Exists("big.img.bak") || Exists("out.hex")) << c[0];
  }
}

// A file larger than any load file is read a block at a time; what export
// says of the whole image still comes from every byte of it.
TEST_F(WriteRunTest, AnImageLargerThanAnyLoadFileIsDigestedWhole) {
  const std::uintmax_t size = (std::uintmax_t{64} << 20) + 3;
  std::string head = ExampleImage();
  {
    std::ofstream big(Path("big.img"), std::ios::binary);
    big.write(head.data(), static_cast<std::streamsize>(head.size()));
  }
  std::filesystem::resize_file(Path("big.img"), size);
  {
    std::fstream end(Path("big.img"), std::ios::binary | std::ios::in | std::ios::out);
    end.seekp(static_cast<std::streamoff>(size - 1));
    end.put('!');
  }
  sha256::Hasher hasher;
  hasher.Update(head.data(), head.size());
  const std::string zeros(std::size_t{1} << 20, '\0');
  std::uintmax_t left = size - head.size() - 1;
  for (; left >= zeros.size(); left -= zeros.size()) hasher.Update(zeros.data(), zeros.size());
  hasher.Update(zeros.data(), static_cast<std::size_t>(left));
  hasher.Update("!", 1);
  auto r = Tool({"export", "big.img"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            "// pergolt-tool " PERGOLT_VERSION " export of big.img: " + std::to_string(size) +
                " bytes, SHA-256 " + sha256::Hex(hasher.Finish()));
  r = Tool({"set", "big.img", "TxDelay=99"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(Get("big.img", "TxDelay"), "99\n");
  EXPECT_EQ(std::filesystem::file_size(Path("big.img")), size);

  // diff of two such images, compared a chunk at a time.
  std::filesystem::copy_file(Path("big.img"), Path("other.img"));
  {
    std::fstream other(Path("other.img"), std::ios::binary | std::ios::in | std::ios::out);
    other.seekp(static_cast<std::streamoff>(size - 2));
    other.put('?');
  }
  r = Tool({"diff", "big.img", "other.img"});
  EXPECT_EQ(r.exit_status, 1) << r.err;
  EXPECT_NE(r.out.find("outside the block: 1 byte differs, the first at offset " +
                       std::to_string(size - 2) + "\n"),
            std::string::npos)
      << r.out;
  r = Tool({"set", "other.img", "TxDelay=98"});
  r = Tool({"diff", "--json", "big.img", "other.img"});
  EXPECT_NE(r.out.find("\"length_a\": " + std::to_string(size)), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"outside_count\": 1, \"outside_first\": " + std::to_string(size - 2)),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"key\": \"TxDelay\""), std::string::npos) << r.out;
  r = Tool({"diff", "big.img", "big.img"});
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
}

// set says what apply says, in the same place.
TEST_F(WriteRunTest, SetTellsAsApplyDoes) {
  std::string short_image = ExampleImage().substr(0, 1200);
  Write("s.img", short_image);
  Write("t.img", short_image);
  Write("c.cfg", "TxDelay = 99\n");
  auto set = Tool({"set", "s.img", "TxDelay=99"});
  auto apply = Tool({"apply", "-q", "t.img", "c.cfg"});
  EXPECT_EQ(set.exit_status, 0) << set.err;
  EXPECT_EQ(set.out, "TxDelay: 30 -> 99\n");
  EXPECT_EQ(set.err,
            "pergolt-tool: warning: s.img is 1200 bytes long, shorter than the block: pergolt "
            "will lengthen it to 1221 bytes\n");
  EXPECT_EQ(apply.err.substr(apply.err.find(" is 1200")), set.err.substr(set.err.find(" is 1200")));
  EXPECT_TRUE(Read("s.img") == Read("t.img"));

  Write("c.cfg", "Beacon1Path = ,\n");
  Write("a.img", ExampleImage());
  set = Tool({"set", "a.img", "Beacon1Path=,"});
  apply = Tool({"apply", "-q", "a.img", "c.cfg"});
  EXPECT_EQ(set.exit_status, 3);
  EXPECT_EQ(apply.exit_status, 3);
  EXPECT_EQ(set.err,
            "pergolt-tool: error: Beacon1Path = ',' holds no callsign: the run stops there; "
            "a.img is left as it was\n");
  EXPECT_EQ(apply.err,
            "pergolt-tool: error: c.cfg:1: Beacon1Path = ',' holds no callsign: the run stops "
            "there; a.img is left as it was\n");
}

}  // namespace
}  // namespace network_test
