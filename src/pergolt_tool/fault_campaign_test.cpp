// Every system call of a run, one at a time, made to fail with an I/O error
// or to bring a signal that ends the run: the image is then the old one or
// the new one and the status says which, a backup or an export appears
// whole or not at all, and no scratch file stays behind. strace does the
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

// The sanitizers' runtime makes system calls of its own, and its leak check
// at the end cannot run under a tracer: the campaign runs on plain builds.
#if defined(__SANITIZE_ADDRESS__)
#define PERGOLT_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PERGOLT_SANITIZED 1
#endif
#endif

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

const char kStrace[] = "/usr/bin/strace";

// What a run is and what it must leave.
enum class Program { kPergolt, kApplyBackup, kExportOutput };

struct Scenario {
  const char* name;
  Program program;
  std::vector<std::string> args;
};

const Scenario kScenarios[] = {
    {"pergolt", Program::kPergolt, {"a.img", "c.cfg"}},
    {"apply --backup", Program::kApplyBackup, {"apply", "--backup", "a.img", "c.cfg"}},
    {"export -o", Program::kExportOutput, {"export", "a.img", "-o", "x.cfg"}},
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
  std::string Describe() const {
    return syscall + " #" + std::to_string(occurrence) + " " + action;
  }
};

class FaultCampaignTest : public ::testing::Test {
 protected:
  FaultCampaignTest()
      : image_(ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img")),
        config_(
            "TxDelay = 42\nBeacon1Text = changed by the run\nSysopPassword = pw\n"
            "InfoText = info\nBeacon2Text = b2\nBeacon3Text = b3\n") {
    // What an undisturbed run makes.
    testsupport::TempDir dir;
    Prepare(dir);
    auto exported = RunIn(dir, testsupport::ToolProgram(), {"export", "a.img"});
    EXPECT_EQ(exported.exit_status, 0) << exported.err;
    export_ = exported.out;
    EXPECT_EQ(RunIn(dir, testsupport::PergoltProgram(), {"a.img", "c.cfg"}).exit_status, 0);
    new_image_ = ReadFile(dir.File("a.img"));
    EXPECT_FALSE(new_image_ == image_) << "the configuration must change the image";
  }

  void Prepare(const testsupport::TempDir& dir) const {
    WriteFile(dir.File("a.img"), image_);
    WriteFile(dir.File("c.cfg"), config_);
    WriteFile(dir.File("x.cfg"), "old");
  }

  static testsupport::RunResult RunIn(const testsupport::TempDir& dir, const std::string& program,
                                      const std::vector<std::string>& args) {
    testsupport::RunOptions options;
    options.working_dir = dir.path();
    // The signals at their defaults, whatever this test inherited: a program
    // must meet every one of them as it comes.
    std::vector<std::string> all = {"--default-signal", program};
    all.insert(all.end(), args.begin(), args.end());
    return testsupport::Run("/usr/bin/env", all, options);
  }

  static std::string ProgramOf(const Scenario& s) {
    return s.program == Program::kPergolt ? testsupport::PergoltProgram()
                                          : testsupport::ToolProgram();
  }

  // Each system call the scenario makes, and how often, from one traced run.
  std::map<std::string, int> SystemCalls(const Scenario& s) const {
    testsupport::TempDir dir;
    Prepare(dir);
    std::vector<std::string> args = {"-qq", "-o", dir.File("trace"), "--", ProgramOf(s)};
    args.insert(args.end(), s.args.begin(), s.args.end());
    auto r = RunIn(dir, kStrace, args);
    EXPECT_EQ(r.exit_status, 0) << s.name << ": " << r.err;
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

  // What is wrong with the folder after the run; "" when nothing is.
  std::string Judge(const Scenario& s, const Injection& i, const testsupport::TempDir& dir,
                    const testsupport::RunResult& r, int& scratch_left_by_kill) const {
    std::string wrong;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      std::string name = entry.path().filename().string();
      if (name.rfind(".pergolt-", 0) != 0) continue;
      if (i.kills()) {
        ++scratch_left_by_kill;  // no handler runs for a kill
      } else {
        wrong += "scratch file " + name + " left; ";
      }
    }
    const std::string image = ReadFile(dir.File("a.img"));
    const bool old_image = image == image_, new_image = image == new_image_;
    // Only an injected error leaves a status to judge; a signal ends the run
    // wherever it stands.
    const bool done = i.errs() && r.exit_status == 0, failed = i.errs() && r.exit_status != 0;
    switch (s.program) {
      case Program::kPergolt:
      case Program::kApplyBackup: {
        // A configuration that cannot be opened reads as empty: pergolt then
        // names each text key it does not set, and the image keeps its bytes.
        const bool read_as_empty =
            s.program == Program::kPergolt &&
            r.out.find("Error: Reading SysopPassword. Use default.") != std::string::npos;
        if (!old_image && !new_image) wrong += "the image is neither old nor new; ";
        if (done && !new_image && !(old_image && read_as_empty)) {
          wrong += "status 0, and the image is not the new one; ";
        }
        if (failed && !old_image) wrong += "a failure, and the image is not the old one; ";
        if (s.program == Program::kPergolt) break;
        bool backup = testsupport::FileExists(dir.File("a.img.bak"));
        if (backup && !(ReadFile(dir.File("a.img.bak")) == image_)) {
          wrong += "a backup that is not the old image; ";
        }
        if (done && !backup) wrong += "status 0 without a backup; ";
        if (i.errs() && r.exit_status == 73 && backup) wrong += "status 73 with a backup; ";
        break;
      }
      case Program::kExportOutput: {
        if (!old_image) wrong += "export changed the image; ";
        const std::string out = ReadFile(dir.File("x.cfg"));
        if (out != "old" && out != export_) wrong += "the output is neither old nor whole; ";
        if (done && out != export_) wrong += "status 0, and the output is not the export; ";
        if (failed && out != "old") wrong += "a failure, and the output changed; ";
        break;
      }
    }
    return wrong;
  }

  std::string image_, config_, new_image_, export_;
};

TEST_F(FaultCampaignTest, EveryFailingOrEndingSystemCallLeavesOldOrNew) {
#ifdef PERGOLT_SANITIZED
  GTEST_SKIP() << "the sanitizers' runtime does not run under strace";
#endif
  if (!testsupport::FileExists(kStrace)) {
    // CI installs strace; a build without it must not pass for having none.
    ASSERT_EQ(std::getenv("CI"), nullptr) << "strace is needed for the fault campaign";
    GTEST_SKIP() << "no strace";
  }
  // Each scenario's share of the runs; CI asks for more through the
  // environment.
  const int budget = testsupport::CountFromEnvironment("PERGOLT_FAULT_RUNS", 300) /
                     static_cast<int>(std::size(kScenarios));
  int runs = 0, faults = 0, scratch_left_by_kill = 0;
  for (const Scenario& s : kScenarios) {
    std::vector<Injection> all;
    for (const auto& [syscall, count] : SystemCalls(s)) {
      for (int n = 1; n <= count; ++n) {
        all.push_back({syscall, n, "error=EIO"});
        all.push_back({syscall, n, "signal=KILL"});
        all.push_back({syscall, n, std::string("signal=") + kEndingSignals[n % 3]});
      }
    }
    ASSERT_FALSE(all.empty()) << s.name;
    // Spread evenly over every call when the budget is smaller than all.
    const double stride = all.size() > static_cast<std::size_t>(budget)
                              ? static_cast<double>(all.size()) / budget
                              : 1.0;
    for (double at = 0; at < static_cast<double>(all.size()); at += stride) {
      const Injection& i = all[static_cast<std::size_t>(at)];
      testsupport::TempDir dir;
      Prepare(dir);
      std::vector<std::string> args = {
          "-qq",
          "-o",
          "/dev/null",
          "-e",
          "trace=" + i.syscall,
          "-e",
          "inject=" + i.syscall + ":" + i.action + ":when=" + std::to_string(i.occurrence),
          "--",
          ProgramOf(s)};
      args.insert(args.end(), s.args.begin(), s.args.end());
      auto r = RunIn(dir, kStrace, args);
      ++runs;
      std::string wrong = Judge(s, i, dir, r, scratch_left_by_kill);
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
