// Every system call of a run, one at a time, made to fail with an I/O error
// or to bring a signal that ends the run, for every command that writes: the
// image is then the old one or the new one and the status says which, a
// backup, an export, a conversion or a build's image appears whole or not at
// all, and no scratch file stays behind unnamed. strace does the
// injecting, into the programs as users get them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/counts.h"
#include "testsupport/run.h"
#include "testsupport/temp_dir.h"
#include "testsupport/trace.h"

namespace {

using testsupport::kStrace;
using testsupport::ReadFile;
using testsupport::WriteFile;

// What a run is and what it must leave. The image of a run that writes is
// the old one or the new one, a whole backup or none; an output of a run
// that makes files is the old file (or none) or the new one, whole.
struct Scenario {
  const char* name;
  bool pergolt;  // pergolt itself, else pergolt-tool
  std::vector<std::string> args;
  const char* image;                 // the image that the run may write, or null
  bool backup;                       // --backup
  std::vector<std::string> outputs;  // the files that the run makes
};

const Scenario kScenarios[] = {
    {"pergolt", true, {"a.img", "c.cfg"}, "a.img", false, {}},
    {"apply --backup", false, {"apply", "--backup", "a.img", "c.cfg"}, "a.img", true, {}},
    {"set --backup",
     false,
     {"set", "--backup", "a.img", "TxDelay=42", "InfoText=set"},
     "a.img",
     true,
     {}},
    {"apply --backup on HEX", false, {"apply", "--backup", "a.hex", "c.cfg"}, "a.hex", true, {}},
    {"set on HEX", false, {"set", "a.hex", "TxDelay=42"}, "a.hex", false, {}},
    {"apply on S-records", false, {"apply", "a.s19", "c.cfg"}, "a.s19", false, {}},
    {"set --backup on S-records",
     false,
     {"set", "--backup", "a.s19", "TxDelay=42"},
     "a.s19",
     true,
     {}},
    {"export -o", false, {"export", "a.img", "-o", "x.cfg"}, nullptr, false, {"x.cfg"}},
    {"convert", false, {"convert", "a.img", "x.hex"}, nullptr, false, {"x.hex"}},
    {"build",
     false,
     {"build", "a.img", "base.cfg", "s1.cfg", "s2.cfg", "-o", "new"},
     nullptr,
     false,
     {"new/s1.img", "new/s2.img"}},
    {"build --force",
     false,
     {"build", "a.img", "base.cfg", "s1.cfg", "s2.cfg", "-o", "old", "--force"},
     nullptr,
     false,
     {"old/s1.img", "old/s2.img"}},
};

// The signal of a run that a signal ends: a kill, which no program can
// catch, or one of those the scratch file is removed for, in turn.
const char* const kEndingSignals[] = {"TERM", "INT", "HUP"};

struct Injection {
  std::string syscall;
  int occurrence;
  std::string action;  // "error=EIO" or "signal=..."
  bool kills() const { return action == "signal=KILL"; }
  bool errs() const { return action == "error=EIO"; }
  // What strace is told to make of the call.
  std::vector<std::string> Options() const {
    return {"-e", "trace=" + syscall, "-e",
            "inject=" + syscall + ":" + action + ":when=" + std::to_string(occurrence)};
  }
  std::string Describe() const {
    return syscall + " #" + std::to_string(occurrence) + " " + action;
  }
};

// A file's bytes, or this for a file that is not there.
const char kAbsent[] = "(absent)";

std::string Contents(const std::string& path) {
  return testsupport::FileExists(path) ? ReadFile(path) : std::string(kAbsent);
}

class FaultCampaignTest : public ::testing::Test {
 protected:
  FaultCampaignTest()
      : image_(ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img")),
        config_(
            "TxDelay = 42\nBeacon1Text = changed by the run\nSysopPassword = pw\n"
            "InfoText = info\nBeacon2Text = b2\nBeacon3Text = b3\n") {
    // The load files, as convert makes them from the example.
    testsupport::TempDir dir;
    WriteFile(dir.File("a.img"), image_);
    for (const char* name : {"a.hex", "a.s19"}) {
      auto r = RunIn(dir, testsupport::ToolProgram(), {"convert", "a.img", name});
      EXPECT_EQ(r.exit_status, 0) << r.err;
      load_files_[name] = ReadFile(dir.File(name));
    }
  }

  void Prepare(const testsupport::TempDir& dir) const {
    WriteFile(dir.File("a.img"), image_);
    for (const auto& [name, text] : load_files_) WriteFile(dir.File(name), text);
    WriteFile(dir.File("c.cfg"), config_);
    WriteFile(dir.File("x.cfg"), "old");
    WriteFile(dir.File("base.cfg"), "TxDelay = 40\nSysopPassword = site\n");
    WriteFile(dir.File("s1.cfg"), "DigipeaterCallsign = N1ABC\nInfoText = one\n");
    WriteFile(dir.File("s2.cfg"), "DigipeaterCallsign = N2ABC\nInfoText = two\n");
    std::filesystem::create_directory(dir.File("old"));
    WriteFile(dir.File("old/s1.img"), "old build");
    WriteFile(dir.File("old/s2.img"), "old build");
  }

  static testsupport::RunResult RunIn(const testsupport::TempDir& dir, const std::string& program,
                                      const std::vector<std::string>& args) {
    // The signals at their defaults, whatever this test inherited: a program
    // must meet every one of them as it comes.
    std::vector<std::string> all = {"--default-signal", program};
    all.insert(all.end(), args.begin(), args.end());
    return testsupport::RunIn(dir.path(), "/usr/bin/env", all);
  }

  static std::string ProgramOf(const Scenario& s) {
    return s.pergolt ? testsupport::PergoltProgram() : testsupport::ToolProgram();
  }

  // What the files of the scenario hold in a prepared folder.
  std::map<std::string, std::string> Files(const Scenario& s,
                                           const testsupport::TempDir& dir) const {
    std::map<std::string, std::string> files;
    if (s.image != nullptr) files[s.image] = Contents(dir.File(s.image));
    for (const std::string& out : s.outputs) files[out] = Contents(dir.File(out));
    return files;
  }

  // Each system call the scenario makes, and how often, from one traced run;
  // and what the files hold after an undisturbed run.
  std::map<std::string, int> SystemCalls(const Scenario& s,
                                         std::map<std::string, std::string>& after) const {
    testsupport::TempDir dir;
    Prepare(dir);
    auto r =
        RunIn(dir, kStrace, testsupport::StraceArgs(dir.File("trace"), {}, ProgramOf(s), s.args));
    EXPECT_EQ(r.exit_status, 0) << s.name << ": " << r.err;
    after = Files(s, dir);
    std::map<std::string, int> calls;
    std::istringstream lines(ReadFile(dir.File("trace")));
    for (std::string line; std::getline(lines, line);) {
      std::size_t paren = line.find('(');
      if (paren == std::string::npos || paren == 0 || line[0] == '+' || line[0] == '-') continue;
      std::string name = line.substr(0, paren);
      // A program's end cannot fail; the others all can.
      if (name != "exit_group") ++calls[name];
    }
    return calls;
  }

  // The scratch files left in the folders the scenario writes.
  static std::vector<std::string> ScratchLeft(const testsupport::TempDir& dir) {
    std::vector<std::string> left;
    for (const char* folder : {"", "new", "old"}) {
      std::vector<std::string> in = testsupport::ScratchFiles(dir.File(folder));
      left.insert(left.end(), in.begin(), in.end());
    }
    return left;
  }

  // What is wrong with the folder after the run; "" when nothing is.
  std::string Judge(const Scenario& s, const Injection& i, const testsupport::TempDir& dir,
                    const testsupport::RunResult& r,
                    const std::map<std::string, std::string>& before,
                    const std::map<std::string, std::string>& after,
                    int& scratch_left_by_kill) const {
    std::string wrong;
    for (const std::string& name : ScratchLeft(dir)) {
      if (i.kills()) {
        ++scratch_left_by_kill;  // no handler runs for a kill
      } else if (!(r.exit_status == 71 &&
                   r.err.find(name + "; remove it by hand") != std::string::npos)) {
        wrong += "scratch file " + name + " left and not named; ";
      }
    }
    // Only an injected error leaves a status to judge; a signal ends the run
    // wherever it stands. Done, too: 71, a scratch file named, and 74, the
    // report of what was written lost on standard output.
    const bool done = i.errs() && (r.exit_status == 0 || r.exit_status == 71 ||
                                   (!s.pergolt && r.exit_status == 74));
    const bool failed = i.errs() && !done;
    const std::map<std::string, std::string> now = Files(s, dir);
    for (const auto& [name, bytes] : now) {
      const bool old = bytes == before.at(name), made = bytes == after.at(name);
      if (!old && !made) wrong += name + " is neither old nor new; ";
      if (done && !made) {
        // A configuration that cannot be opened reads as empty: pergolt then
        // names each text key it does not set, and the image keeps its bytes.
        const bool read_as_empty =
            s.pergolt &&
            r.out.find("Error: Reading SysopPassword. Use default.") != std::string::npos;
        if (!(old && read_as_empty)) wrong += "status 0, and " + name + " is not the new one; ";
      }
      // A build that fails one image still writes the others.
      const bool some_may_be_written = s.image == nullptr && s.outputs.size() > 1;
      if (failed && !old && !some_may_be_written) {
        wrong += "a failure, and " + name + " is not the old one; ";
      }
    }
    if (s.backup) {
      const std::string bak = std::string(s.image) + ".bak";
      const bool backup = testsupport::FileExists(dir.File(bak));
      if (backup && !(ReadFile(dir.File(bak)) == before.at(s.image))) {
        wrong += "a backup that is not the old image; ";
      }
      if (done && !backup) wrong += "status 0 without a backup; ";
      if (i.errs() && r.exit_status == 73 && backup) wrong += "status 73 with a backup; ";
    }
    return wrong;
  }

  std::string image_, config_;
  std::map<std::string, std::string> load_files_;
};

TEST_F(FaultCampaignTest, EveryFailingOrEndingSystemCallLeavesOldOrNew) {
  if (testsupport::Sanitized()) GTEST_SKIP() << "the sanitizers' runtime does not run under strace";
  if (!testsupport::FileExists(kStrace)) {
    // CI installs strace; a build without it must not pass for having none.
    ASSERT_EQ(std::getenv("CI"), nullptr) << "strace is needed for the fault campaign";
    GTEST_SKIP() << "no strace";
  }
  // Each scenario's share of the runs; CI asks for more through the
  // environment.
  const int budget = testsupport::CountFromEnvironment("PERGOLT_FAULT_RUNS", 600) /
                     static_cast<int>(std::size(kScenarios));
  int runs = 0, faults = 0, scratch_left_by_kill = 0;
  for (const Scenario& s : kScenarios) {
    std::map<std::string, std::string> after;
    std::vector<Injection> all;
    for (const auto& [syscall, count] : SystemCalls(s, after)) {
      for (int n = 1; n <= count; ++n) {
        all.push_back({syscall, n, "error=EIO"});
        all.push_back({syscall, n, "signal=KILL"});
        all.push_back({syscall, n, std::string("signal=") + kEndingSignals[n % 3]});
      }
    }
    ASSERT_FALSE(all.empty()) << s.name;
    std::map<std::string, std::string> before;
    {
      testsupport::TempDir dir;
      Prepare(dir);
      before = Files(s, dir);
    }
    for (const auto& [name, bytes] : after) {
      if (s.image != nullptr && name == s.image) {
        EXPECT_FALSE(bytes == before[name]) << s.name << ": the run must change the image";
      }
    }
    // Spread evenly over every call when the budget is smaller than all.
    const double stride = all.size() > static_cast<std::size_t>(budget)
                              ? static_cast<double>(all.size()) / budget
                              : 1.0;
    for (double at = 0; at < static_cast<double>(all.size()); at += stride) {
      const Injection& i = all[static_cast<std::size_t>(at)];
      testsupport::TempDir dir;
      Prepare(dir);
      auto r = RunIn(dir, kStrace,
                     testsupport::StraceArgs("/dev/null", i.Options(), ProgramOf(s), s.args));
      ++runs;
      std::string wrong = Judge(s, i, dir, r, before, after, scratch_left_by_kill);
      if (!wrong.empty()) {
        ++faults;
        ADD_FAILURE() << s.name << ", " << i.Describe() << ": " << wrong << "status "
                      << r.exit_status << "\n"
                      << r.err;
      }
    }
  }
  std::printf("%d injected runs, %d faults, %d scratch files left by a kill\n", runs, faults,
              scratch_left_by_kill);
  EXPECT_EQ(faults, 0);
}

}  // namespace
