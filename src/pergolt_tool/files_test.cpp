// Every kind of file argument, run through a shell as a user would give it:
// the exit status, the message, and the bytes and modes of every file after.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "testsupport/run.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// What a file must be after the run.
enum class Is {
  kImage,    // the example image, untouched
  kApplied,  // the image after pergolt applied c.cfg from a regular file
  kExport,   // the export of the example image
  // Check reaches this text in the last branch of its choice of expected bytes, so a new value
  // that stands for a regular file needs a branch of its own there, or it would be held to "old".
  kOld,      // the text "old", untouched
  kMissing,  // no entry at all
  kLink,     // still a symbolic link
};

// One entry to look at once the command has ended. The name is relative to the case's own
// temporary folder, and files that a case does not list are not looked at.
struct After {
  const char* name;
  Is is;
  // Read for regular files only: kMissing and kLink skip it. The tables write 0 where the shell
  // made the file, since its mode then hangs on the umask of whoever runs the test.
  unsigned mode;  // 0: any
};

// Holds pointers and owns none of the text. A command put together at run time must stay in a
// std::string that outlives the Case, as in LocksHeldByOthers.
struct Case {
  const char* name;
  // $T is not set here, and a status other than 0 ends the case before its command runs.
  const char* setup;    // shell commands run first, as the test's user
  const char* command;  // $T is pergolt-tool
  // Changes the user only when the tests run as root. An ordinary user is already bound by the
  // file modes, so the command then runs as that user.
  bool as_nobody;       // run as an ordinary user, for rights that root passes
  // The status of the whole shell command, so that of its last part. Commands that check something
  // after the tool has run save its status with s=$? and leave with exit $s.
  int status;
  const char* err;  // expected within the error stream; "" for an empty one
  std::vector<After> files;
};

using testsupport::ToolProgram;

// The assignment has a line to itself because the shell expands $T before it applies an assignment
// written in front of the same command. The tables use $T without quotes, so the program's path
// must hold no blanks, and no single quote either.
std::string WithTool(const std::string& command) { return "T='" + ToolProgram() + "'\n" + command; }

class FilesTest : public ::testing::Test {
 protected:
  // Runs before each test and makes the bytes that kApplied stands for. It uses EXPECT_EQ because
  // a fatal ASSERT_EQ returns from its function in a way that a constructor does not allow.
  FilesTest()
      : image_(ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img")),
        config_(ReadFile(PERGOLT_SOURCE_DIR "/examples/example.cfg")) {
    // The image that pergolt makes of the example from a regular file.
    testsupport::TempDir dir;
    WriteFile(dir.File("a.img"), image_);
    WriteFile(dir.File("c.cfg"), config_);
    EXPECT_EQ(testsupport::RunIn(dir.path(), testsupport::PergoltProgram(), {"a.img", "c.cfg"})
                  .exit_status,
              0);
    // These bytes come from pergolt, while the cases run pergolt-tool apply. Each kApplied entry
    // therefore also holds the two programs to the same result.
    applied_ = ReadFile(dir.File("a.img"));
  }

  // The export of the untouched a.img, which names it as "a.img".
  static std::string ExportOfA(const testsupport::TempDir& dir) {
    // Because the name is part of the text, a case that expects kExport must export the image as
    // "a.img" too; another spelling of the same path would give other bytes.
    return testsupport::RunIn(dir.path(), ToolProgram(), {"export", "a.img"}).out;
  }

  // Runs one case in a fresh folder: lays out a.img and c.cfg, runs the setup, runs the command,
  // then compares the status, the error stream and the listed files. No case sees what an earlier
  // one left behind.
  void Check(const Case& c) {
    testsupport::TempDir dir;
    // The as_nobody cases run as a user who does not own this folder, yet must be able to enter it
    // and make files in it. Otherwise they would fail for the folder's rights and not for those of
    // the file under test.
    chmod(dir.path().c_str(), 0777);
    WriteFile(dir.File("a.img"), image_);
    WriteFile(dir.File("c.cfg"), config_);
    // Sets the modes outright, so that the 0644 in the tables does not hang on the umask of the
    // test's run.
    chmod(dir.File("a.img").c_str(), 0644);
    chmod(dir.File("c.cfg").c_str(), 0644);
    // Taken before the setup and the command, either of which may change a.img or its mode.
    std::string expected_export = ExportOfA(dir);
    testsupport::RunOptions options;
    options.working_dir = dir.path();
    // The setup runs before the user is switched, so under root its files belong to root. That is
    // what makes a mode such as 000 or 444 bind the command that then runs as nobody.
    auto setup = testsupport::Run("/bin/bash", {"-c", c.setup}, options);
    ASSERT_EQ(setup.exit_status, 0) << c.name << ": " << setup.err;
    if (c.as_nobody && testsupport::RunningAsRoot()) {
      // The group changes along with the user, so that root's group rights do not open what the
      // case means to keep shut.
      options.uid = options.gid = testsupport::kNobody;
    }
    // A runner that ignores SIGPIPE or SIGXFSZ would hand that on and hide
    // how the program meets those faults.
    auto r = testsupport::Run(
        "/usr/bin/env", {"--default-signal=PIPE,XFSZ", "bash", "-c", WithTool(c.command)}, options);
    EXPECT_EQ(r.exit_status, c.status) << c.name << "\n" << r.err;
    // An empty expectation is strict: a warning or note that the table does not name fails the
    // case. Other texts need only occur somewhere in the stream.
    if (*c.err == '\0') {
      EXPECT_EQ(r.err, "") << c.name;
    } else {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
    }
    for (const After& f : c.files) {
      std::string path = dir.File(f.name);
      struct stat st;
      // lstat looks at the entry itself and does not follow a link. A replaced link is thus told
      // from a kept one, and a dangling link counts as existing.
      bool exists = lstat(path.c_str(), &st) == 0;
      if (f.is == Is::kMissing) {
        EXPECT_FALSE(exists) << c.name << ": " << f.name << " exists";
        continue;
      }
      // A fatal failure returns from Check alone: the other files of this case go unchecked, but
      // the loop in the test goes on to the next case.
      ASSERT_TRUE(exists) << c.name << ": no " << f.name;
      if (f.is == Is::kLink) {
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.name << ": " << f.name << " is no link";
        continue;
      }
      EXPECT_TRUE(S_ISREG(st.st_mode)) << c.name << ": " << f.name << " is no regular file";
      if (f.mode != 0) {
        // The mask 07777 keeps the set-user, set-group and sticky bits beside the permissions, so
        // a stray one of those fails the case too.
        EXPECT_EQ(st.st_mode & 07777, f.mode) << c.name << ": mode of " << f.name;
      }
      std::string bytes = ReadFile(path);
      std::string expected = f.is == Is::kImage     ? image_
                             : f.is == Is::kApplied ? applied_
                             : f.is == Is::kExport  ? expected_export
                                                    : std::string("old");
      // Compared inside EXPECT_TRUE so that a mismatch prints the first 200 bytes, escaped, and
      // not two whole binary files.
      EXPECT_TRUE(bytes == expected) << c.name << ": bytes of " << f.name << "\n"
                                     << testsupport::Escaped(bytes.substr(0, 200));
    }
  }

  std::string image_, config_, applied_;
};

// The same bad configuration gives 66 from apply but 2 from diff and check, whose 1 is kept for a
// difference found; a missing file gives apply 255. The oversized file has 67108865 bytes, which
// is 64 * 1024 * 1024 + 1, one byte past the limit.
TEST_F(FilesTest, ConfigurationsOfEveryKind) {
  // The case with a UTF-8 mark moves the DigipeaterCallsign line to the front, so that the mark
  // touches a key the image depends on: were it read as part of the key, the bytes would differ
  // from kApplied. The two UTF-16 cases cover both byte orders, ff fe and fe ff.
  const Case cases[] = {
      {"regular file", "", "$T apply a.img c.cfg", false, 0, "", {{"a.img", Is::kApplied, 0644}}},
      {"- is standard input",
       "",
       "$T apply a.img - < c.cfg",
       false,
       0,
       "",
       {{"a.img", Is::kApplied, 0644}}},
      {"apply with a directory",
       "mkdir d",
       "$T apply a.img d",
       false,
       66,
       "pergolt-tool: error: cannot read configuration file d: Is a directory\n",
       {{"a.img", Is::kImage, 0644}}},
      {"diff with a directory",
       "mkdir d",
       "$T diff a.img d",
       false,
       2,
       "cannot read configuration file d: Is a directory",
       {{"a.img", Is::kImage, 0644}}},
      {"check with a directory",
       "mkdir d",
       "$T check d",
       false,
       2,
       "cannot read configuration file d: Is a directory",
       {}},
      {"apply with an unreadable file",
       "cp c.cfg u.cfg && chmod 000 u.cfg",
       "$T apply a.img u.cfg",
       true,
       66,
       "cannot read configuration file u.cfg: Permission denied",
       {{"a.img", Is::kImage, 0644}}},
      {"diff with an unreadable file",
       "cp c.cfg u.cfg && chmod 000 u.cfg",
       "$T diff a.img u.cfg",
       true,
       2,
       "cannot read configuration file u.cfg: Permission denied",
       {}},
      {"check with an unreadable file",
       "cp c.cfg u.cfg && chmod 000 u.cfg",
       "$T check u.cfg",
       true,
       2,
       "cannot read configuration file u.cfg: Permission denied",
       {}},
      {"a configuration over 64 MiB",
       "head -c 67108865 /dev/zero > big.cfg",
       "$T apply a.img big.cfg",
       false,
       66,
       "configuration file big.cfg is larger than 64 MiB; nothing done",
       {{"a.img", Is::kImage, 0644}}},
      {"an endless pipe",
       "",
       "$T check - < /dev/zero",
       false,
       2,
       "configuration file standard input is larger than 64 MiB",
       {}},
      {"apply with a UTF-8 mark first",
       "{ printf '\\xef\\xbb\\xbf'; grep '^DigipeaterCallsign' c.cfg;"
       "  grep -v '^DigipeaterCallsign' c.cfg; } > b.cfg",
       "$T apply a.img b.cfg",
       false,
       0,
       "",
       {{"a.img", Is::kApplied, 0644}}},
      {"apply with UTF-16",
       "printf '\\xff\\xfeT\\0x\\0' > w.cfg",
       "$T apply a.img w.cfg",
       false,
       66,
       "pergolt-tool: error: configuration file w.cfg is UTF-16: save it as plain text; "
       "nothing done\n",
       {{"a.img", Is::kImage, 0644}}},
      {"diff with UTF-16",
       "printf '\\xfe\\xff\\0T' > w.cfg",
       "$T diff a.img - < w.cfg",
       false,
       2,
       "configuration file standard input is UTF-16",
       {{"a.img", Is::kImage, 0644}}},
      {"a missing configuration",
       "",
       "$T apply a.img missing.cfg",
       false,
       255,
       "pergolt-tool: error: cannot find configuration file missing.cfg\n",
       {{"a.img", Is::kImage, 0644}}},
  };
  for (const auto& c : cases) Check(c);
}

// Pipes give their bytes once: every lookup must read the one copy.
TEST_F(FilesTest, PipesAndFifos) {
  // The writer of a FIFO runs in the background, since opening a FIFO blocks until the other end
  // is opened too. A program that opened it a second time could wait for ever; timeout ends it
  // after 20 seconds with status 124, which no case expects. Process substitution is one reason
  // why Check uses bash.
  const Case cases[] = {
      {"/dev/stdin from a pipe",
       "",
       "cat c.cfg | $T apply a.img /dev/stdin",
       false,
       0,
       "",
       {{"a.img", Is::kApplied, 0644}}},
      {"process substitution",
       "",
       "$T apply a.img <(cat c.cfg)",
       false,
       0,
       "",
       {{"a.img", Is::kApplied, 0644}}},
      {"FIFO fed by a writer",
       "mkfifo f",
       "cat c.cfg > f & timeout 20 $T apply a.img f",
       false,
       0,
       "",
       {{"a.img", Is::kApplied, 0644}}},
      {"diff from a FIFO",
       "mkfifo f",
       "cat c.cfg > f & timeout 20 $T diff a.img f > /dev/null",
       false,
       1,
       "",
       {{"a.img", Is::kImage, 0644}}},
      {"check from a FIFO", "mkfifo f", "cat c.cfg > f & timeout 20 $T check f", false, 0, "", {}},
  };
  for (const auto& c : cases) Check(c);
}

// An export replaces the entry at the output's name and does not write through it: a link becomes
// a regular file and its old target keeps its bytes. The result has mode 0600 whether the name was
// new, held a 0644 file, or the umask was 000. The image itself is refused under its own name,
// through a symbolic link and through a hard link.
TEST_F(FilesTest, ExportOutputs) {
  // Where a device or FIFO must survive, the command saves the tool's status, tests the entry, and
  // only then exits with what it saved. If the entry has changed, the shell ends with the test's
  // own status 1 in place of the expected 73.
  const Case cases[] = {
      {"onto the image",
       "",
       "$T export a.img -o a.img",
       false,
       73,
       "pergolt-tool: error: a.img is the image a.img itself; nothing written\n",
       {{"a.img", Is::kImage, 0644}}},
      {"onto a link to the image",
       "ln -s a.img l.img",
       "$T export a.img -o l.img",
       false,
       73,
       "l.img is the image a.img itself; nothing written",
       {{"a.img", Is::kImage, 0644}, {"l.img", Is::kLink, 0}}},
      {"onto a hard link to the image",
       "ln a.img h.img",
       "$T export a.img -o h.img",
       false,
       73,
       "h.img is the image a.img itself",
       {{"a.img", Is::kImage, 0644}}},
      {"onto a link elsewhere",
       "echo -n old > o.cfg && chmod 644 o.cfg && ln -s o.cfg l.cfg",
       "$T export a.img -o l.cfg",
       false,
       0,
       "",
       {{"o.cfg", Is::kOld, 0644}, {"l.cfg", Is::kExport, 0600}}},
      {"onto an existing 0644 file",
       "echo -n old > e.cfg && chmod 644 e.cfg",
       "$T export a.img -o e.cfg",
       false,
       0,
       "",
       {{"e.cfg", Is::kExport, 0600}}},
      {"under umask 000",
       "",
       "umask 000 && $T export a.img -o n.cfg",
       false,
       0,
       "",
       {{"n.cfg", Is::kExport, 0600}}},
      {"in a folder that cannot be written",
       "mkdir ro && chmod 555 ro",
       "$T export a.img -o ro/x.cfg",
       true,
       73,
       "cannot write ro/x.cfg: Permission denied; nothing written",
       {{"ro/x.cfg", Is::kMissing, 0}}},
      {"onto a directory",
       "mkdir d",
       "$T export a.img -o d",
       false,
       73,
       "cannot write d: Is a directory",
       {}},
      {"- is standard output",
       "",
       "$T export a.img -o - > s.cfg",
       false,
       0,
       "",
       {{"s.cfg", Is::kExport, 0}}},
      {"onto /dev/null, which stays",
       "",
       "$T export a.img -o /dev/null; s=$?; test -c /dev/null && exit $s",
       false,
       73,
       "cannot write /dev/null: not a regular file; nothing written",
       {}},
      {"without a folder for scratch files",
       "",
       "TMPDIR=/nonexistent $T export a.img -o t.cfg",
       false,
       0,
       "",
       {{"t.cfg", Is::kExport, 0600}}},
      {"standard output full",
       "",
       "$T export a.img > /dev/full",
       false,
       74,
       "pergolt-tool: error: cannot write standard output: No space left on device\n",
       {}},
      {"show to a full standard output",
       "",
       "$T show a.img > /dev/full",
       false,
       74,
       "cannot write standard output: No space left on device",
       {}},
      {"help to a full standard output",
       "",
       "$T --help > /dev/full",
       false,
       74,
       "cannot write standard output: No space left on device",
       {}},
      {"show an image that is a directory",
       "mkdir d",
       "$T show d",
       false,
       2,
       "pergolt-tool: error: cannot read image d: Is a directory\n",
       {}},
      {"onto a link to a FIFO: the link is replaced, nothing goes into the FIFO",
       "mkfifo p && ln -s p l.cfg",
       "timeout 20 $T export a.img -o l.cfg && test -p p",
       false,
       0,
       "",
       {{"l.cfg", Is::kExport, 0600}}},
      {"onto a FIFO, which is never opened",
       "mkfifo p",
       "timeout 20 $T export a.img -o p; s=$?; test -p p && exit $s",
       false,
       73,
       "pergolt-tool: error: cannot write p: not a regular file; nothing written\n",
       {}},
  };
  for (const auto& c : cases) Check(c);
}

// An image is a regular file: a FIFO that no one writes and an endless
// device are refused at once, as an unreadable image, by every command that
// reads one; apply ends with pergolt's status for the signature check.
TEST_F(FilesTest, ImagesThatAreNoRegularFile) {
  // Shared by the cases that name f.img. No writer ever opens that FIFO, so a plain open for
  // reading would hang until timeout gives 124.
  const char* fifo = "pergolt-tool: error: cannot read image f.img: not a regular file\n";
  const Case cases[] = {
      {"show a FIFO", "mkfifo f.img", "timeout 20 $T show f.img", false, 2, fifo, {}},
      {"export a FIFO", "mkfifo f.img", "timeout 20 $T export f.img", false, 2, fifo, {}},
      {"diff a FIFO", "mkfifo f.img", "timeout 20 $T diff f.img c.cfg", false, 2, fifo, {}},
      {"show a device",
       "",
       "timeout 20 $T show /dev/zero",
       false,
       2,
       "pergolt-tool: error: cannot read image /dev/zero: not a regular file\n",
       {}},
      {"apply to a FIFO",
       "mkfifo f.img",
       "timeout 20 $T apply --backup f.img c.cfg",
       false,
       1,
       fifo,
       {{"f.img.bak", Is::kMissing, 0}}},
  };
  for (const auto& c : cases) Check(c);
}

// Another program's lock: a wait for an image is told, once, after about a
// second; a configuration is only looked into, never locked, so a lock on
// it holds nothing up.
TEST_F(FilesTest, LocksHeldByOthers) {
  const char* waiting = "pergolt-tool: waiting for another run on a.img\n";
  // Builds a command that runs while flock holds the file in the background. The 0.3 seconds let
  // flock take the lock first. The command's error stream goes to the file e, so that the waiting
  // lines can be counted and then passed on to Check. The background job's output goes to
  // /dev/null, so it keeps none of the run's output streams open.
  auto held = [](const char* file, const char* seconds, const char* command) {
    return std::string("flock ") + file + " sleep " + seconds + " > /dev/null 2>&1 & sleep 0.3; " +
           command + " 2> e; s=$?; kill $! 2> /dev/null; cat e >&2; " +
           "test $(grep -c waiting e) -le 1 && exit $s";
  };
  // Of the 2.5 seconds about 2.2 are left when the command starts, well past the one second after
  // which a wait is told. In the brief case about 0.2 of 0.5 seconds are left, so nothing may be
  // said. These strings must live until the loop ends, because the cases point into them.
  const std::string show = held("a.img", "2.5", "$T show a.img > /dev/null");
  const std::string exported = held("a.img", "2.5", "$T export a.img -o x.cfg");
  const std::string diff = held("a.img", "2.5", "$T diff a.img c.cfg > /dev/null");
  const std::string brief = held("a.img", "0.5", "$T show a.img > /dev/null");
  const std::string convert = held("a.img", "2.5", "$T convert a.img a.hex");
  // The lock outlasts the timeout, 30 seconds against 10, so a run that waited for the
  // configuration would end with 124 and not 0.
  const std::string check = held("c.cfg", "30", "timeout 10 $T check c.cfg > /dev/null");
  const std::string apply = held("c.cfg", "30", "timeout 10 $T apply a.img c.cfg");
  const Case cases[] = {
      {"show waits and says so", "", show.c_str(), false, 0, waiting, {}},
      {"export waits and says so",
       "",
       exported.c_str(),
       false,
       0,
       waiting,
       {{"x.cfg", Is::kExport, 0600}}},
      {"diff waits and says so", "", diff.c_str(), false, 1, waiting, {}},
      {"convert waits and says so", "", convert.c_str(), false, 0, waiting, {}},
      {"a wait of a moment goes unsaid", "", brief.c_str(), false, 0, "", {}},
      {"check of a locked configuration", "", check.c_str(), false, 0, "", {}},
      {"apply with a locked configuration",
       "",
       apply.c_str(),
       false,
       0,
       "",
       {{"a.img", Is::kApplied, 0644}}},
  };
  for (const auto& c : cases) Check(c);
}

// A run that stops for its configuration, the signature or a read-only image leaves no backup
// behind, and one that finds the backup's name taken leaves the image alone. A link counts as
// taken even when it dangles: in that case t must stay missing, which shows that nothing was
// written through the link.
TEST_F(FilesTest, Backups) {
  // The large image is a copy of a.img with 3000000 random bytes added, and b0 keeps its old
  // bytes. Status 0 needs the tool to succeed, the backup to equal b0 and the image to differ from
  // it. In the first case the backup has mode 0600 although the image has 0644.
  const Case cases[] = {
      {"made and kept",
       "",
       "$T apply --backup a.img c.cfg",
       false,
       0,
       "",
       {{"a.img", Is::kApplied, 0644}, {"a.img.bak", Is::kImage, 0600}}},
      {"of an image larger than what is read at once",
       "cp a.img b.img && head -c 3000000 /dev/urandom >> b.img && cp b.img b0",
       "$T apply --backup b.img c.cfg && cmp b.img.bak b0 && ! cmp -s b.img b0",
       false,
       0,
       "",
       {}},
      {"missing configuration",
       "",
       "$T apply --backup a.img missing.cfg",
       false,
       255,
       "pergolt-tool: error: cannot find configuration file missing.cfg\n",
       {{"a.img", Is::kImage, 0644}, {"a.img.bak", Is::kMissing, 0}}},
      {"bad signature",
       "head -c 200 /dev/zero > b.img",
       "$T apply --backup b.img c.cfg",
       false,
       1,
       "pergolt-tool: error: b.img is not a TALVEN 1.9 image: bytes 59 to 66 do not hold "
       "\"TALVEN19\"\n",
       {{"b.img.bak", Is::kMissing, 0}}},
      {"read-only image",
       "chmod 444 a.img",
       "$T apply --backup a.img c.cfg",
       true,
       4,
       "pergolt-tool: error: cannot write image a.img; a.img is left as it was\n",
       {{"a.img", Is::kImage, 0444}, {"a.img.bak", Is::kMissing, 0}}},
      {"path value that stops the run",
       "echo 'BudList = ,' > s.cfg",
       "$T apply --backup a.img s.cfg",
       false,
       3,
       "pergolt-tool: error: s.cfg:1: BudList = ',' holds no callsign: the run stops there; "
       "a.img is left as it was\n",
       {{"a.img", Is::kImage, 0644}, {"a.img.bak", Is::kMissing, 0}}},
      {"existing backup",
       "echo -n old > a.img.bak",
       "$T apply --backup a.img c.cfg",
       false,
       73,
       "pergolt-tool: error: a.img.bak exists already; nothing written (remove or rename it, "
       "then run again)\n",
       {{"a.img", Is::kImage, 0644}, {"a.img.bak", Is::kOld, 0}}},
      {"link at the backup's name",
       "echo -n old > t && ln -s t a.img.bak",
       "$T apply --backup a.img c.cfg",
       false,
       73,
       "a.img.bak exists already; nothing written",
       {{"a.img", Is::kImage, 0644}, {"a.img.bak", Is::kLink, 0}, {"t", Is::kOld, 0}}},
      {"dangling link at the backup's name",
       "ln -s t a.img.bak",
       "$T apply --backup a.img c.cfg",
       false,
       73,
       "a.img.bak exists already",
       {{"a.img", Is::kImage, 0644}, {"t", Is::kMissing, 0}}},
      {"unreadable configuration",
       "mkdir d",
       "$T apply --backup a.img d",
       false,
       66,
       "Is a directory",
       {{"a.img", Is::kImage, 0644}, {"a.img.bak", Is::kMissing, 0}}},
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(FilesTest, ShortImages) {
  // The same warning is expected from show, diff and apply. The cases cut a.img to its first 1000
  // bytes, so 221 are missing from the 1221 of the block.
  const char* warning =
      "pergolt-tool: warning: s.img is 1000 bytes long, shorter than the block: pergolt will "
      "lengthen it to 1221 bytes\n";
  // A configuration with only a comment sets no key, yet diff gives 1, because the length alone
  // would change; PIPESTATUS[0] hands on that status in place of grep's. In the apply case 2>&1
  // stands before >/dev/null, so only the error stream enters the pipe; grep drops the notes and
  // sends the rest back to it. The case's status is that of the size test.
  const Case cases[] = {
      {"show",
       "head -c 1000 a.img > s.img",
       "$T show --json s.img | grep -q '\"length\": 1000,'",
       false,
       0,
       warning,
       {}},
      {"diff with nothing to change",
       "head -c 1000 a.img > s.img && echo '// none' > n.cfg",
       "$T diff s.img n.cfg | grep -qx 'image length: 1000 -> 1221 bytes'; exit ${PIPESTATUS[0]}",
       false,
       1,
       warning,
       {}},
      {"diff that stops",
       "head -c 1000 a.img > s.img && echo 'BudList = ,' > n.cfg",
       "$T diff s.img n.cfg",
       false,
       2,
       "BudList = ',' holds no callsign",
       {}},
      {"apply",
       "head -c 1000 a.img > s.img && echo '// none' > n.cfg",
       "$T apply s.img n.cfg 2>&1 >/dev/null | grep -v 'note: ' >&2; test $(stat -c %s s.img) = "
       "1221",
       false,
       0,
       warning,
       {}},
  };
  for (const auto& c : cases) Check(c);
}

}  // namespace
