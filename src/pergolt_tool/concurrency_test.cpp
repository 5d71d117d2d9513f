// set, apply and pergolt at once on one image, by its name, through a hard
// link and through a symbolic link: every run ends 0, no update is lost, and
// each backup is the image as its run found it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/counts.h"
#include "testsupport/run.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// kSet passes its key on the command line, while kApply and kPergolt read it from a configuration
// file that Work writes before each run.
enum class Program { kSet, kApply, kPergolt };

// One worker: a run after another, each setting the worker's own key to
// the round's number, so that the image must end with every worker's last.
struct Worker {
  Program program;
  const char* name;  // a.EXT, hard.EXT or link.EXT, EXT put on by the case
  const char* key;
  // Looked at when set and apply build their arguments, so a kPergolt worker must leave it false:
  // Work would otherwise read a backup that the run was never asked to make.
  bool backup;
};

// One image format and the workers let loose on it at the same time. A worker may use the name
// "hard" only where hard_link is true, since the link is not made otherwise.
struct Case {
  const char* what;
  const char* extension;
  bool hard_link;
  // Keys must differ within a case, because Work takes itself for the only writer of its key.
  // Workers with a backup must also differ in name: the backup is the name plus ".bak", and two
  // sharing it would read and remove each other's.
  std::vector<Worker> workers;
};

const Case kCases[] = {
    {"binary image",
     ".img",
     true,
     {{Program::kSet, "a", "Frack", false},
      {Program::kApply, "hard", "Retry", false},
      {Program::kPergolt, "link", "SlotTime", false},
      {Program::kSet, "link", "RespTime", true},
      {Program::kApply, "hard", "Beacon1Interval", true},
      {Program::kPergolt, "a", "AuxRate", false}}},
    // Written anew and renamed: a name and a link.
    {"Intel HEX",
     ".hex",
     false,
     {{Program::kSet, "a", "Frack", false},
      {Program::kApply, "link", "Retry", false},
      {Program::kSet, "link", "RespTime", true},
      {Program::kApply, "a", "Beacon1Interval", true}}},
    // Written in place, for every name sees it: a hard link too.
    {"S-records",
     ".s19",
     true,
     {{Program::kSet, "a", "Frack", false},
      {Program::kApply, "hard", "Retry", false},
      {Program::kSet, "link", "RespTime", true},
      {Program::kApply, "hard", "Beacon1Interval", true},
      {Program::kApply, "a", "AuxRate", false}}},
};

class ConcurrencyTest : public ::testing::Test {
 protected:
  testsupport::RunResult Tool(const std::vector<std::string>& args) const {
    return testsupport::RunIn(dir_.path(), testsupport::ToolProgram(), args);
  }

  // The value comes with the line end that get prints. A failed get yields a text that equals no
  // expected value, so the comparison fails and shows the reason.
  std::string Get(const std::string& image, const char* key) const {
    auto r = Tool({"get", image, key});
    return r.exit_status == 0 ? r.out : "(get failed: " + r.err + ")";
  }

  // The worker's runs; what went wrong, one line each.
  std::vector<std::string> Work(const Case& c, std::size_t index, int rounds,
                                const std::string& first_value) const {
    const Worker& w = c.workers[index];
    const std::string image = std::string(w.name) + c.extension;
    // Named by the worker's index, so that workers running at once never write each other's
    // configuration.
    const std::string config = "w" + std::to_string(index) + ".cfg";
    const std::string backup = image + ".bak";
    testsupport::RunOptions options;
    options.working_dir = dir_.path();
    std::vector<std::string> wrong;
    std::string last = first_value;
    for (int round = 1; round <= rounds; ++round) {
      const std::string value = std::to_string(round);
      testsupport::RunResult r;
      if (w.program == Program::kSet) {
        std::vector<std::string> args = {"set", image, std::string(w.key) + "=" + value};
        // Put in behind the command word, which has to stay first: set --backup link.img
        // RespTime=1.
        if (w.backup) args.insert(args.begin() + 1, "--backup");
        r = Tool(args);
      } else {
        WriteFile(dir_.File(config), std::string(w.key) + " = " + value + "\n");
        if (w.program == Program::kPergolt) {
          r = testsupport::Run(testsupport::PergoltProgram(), {image, config}, options);
        } else {
          std::vector<std::string> args = {"apply", "-q", image, config};
          if (w.backup) args.insert(args.begin() + 1, "--backup");
          r = Tool(args);
        }
      }
      const std::string run = image + " " + w.key + "=" + value + ": ";
      // A failed run is noted and the rounds go on; the messages are kept for the test's own
      // thread to report.
      if (r.exit_status != 0)
        wrong.push_back(run + "status " + std::to_string(r.exit_status) + " " + r.err);
      if (w.backup) {
        // No other run changes this key: the backup holds the last value.
        std::string was = Get(backup, w.key);
        if (was != last) wrong.push_back(run + "the backup holds " + was + ", not " + last);
        // Taken away so that the next round can only read a backup made by its own run.
        std::filesystem::remove(dir_.File(backup));
      }
      // Carries the line end because Get returns one: after round 2 this is "2\n", which the
      // backup of round 3 must hold.
      last = value + "\n";
    }
    return wrong;
  }

  testsupport::TempDir dir_;
};

TEST_F(ConcurrencyTest, NoUpdateLostNoRunRefusedEveryBackupAsFound) {
  // A count of 300 gives each worker 30 rounds. The division drops the remainder, so a count below
  // 10 would start no run at all.
  const int rounds = testsupport::CountFromEnvironment("PERGOLT_PAIRS", 300) / 10;
  int runs = 0, wrong_runs = 0;
  for (const Case& c : kCases) {
    const std::string image = std::string("a") + c.extension;
    WriteFile(dir_.File("example.img"), ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img"));
    std::filesystem::remove(dir_.File(image));
    if (std::string(c.extension) != ".img") {
      auto r = Tool({"convert", "example.img", image});
      ASSERT_EQ(r.exit_status, 0) << r.err;
    } else {
      std::filesystem::copy_file(dir_.File("example.img"), dir_.File(image));
    }
    if (c.hard_link) {
      std::filesystem::create_hard_link(dir_.File(image),
                                        dir_.File(std::string("hard") + c.extension));
    }
    // The target is the bare file name, which is resolved from the link's own directory and so
    // finds the image beside it.
    std::filesystem::create_symlink(image, dir_.File(std::string("link") + c.extension));
    std::vector<std::string> first(c.workers.size());
    // Read before any thread starts: the backup of a worker's first round is held against this
    // value.
    for (std::size_t i = 0; i < c.workers.size(); ++i) first[i] = Get(image, c.workers[i].key);

    // Sized before the threads start and never resized while they run; each thread assigns only
    // its own element, so no lock is needed.
    std::vector<std::vector<std::string>> wrong(c.workers.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < c.workers.size(); ++i) {
      // The index is captured by value because the loop changes it while threads run. What is
      // captured by reference outlives them, as they are joined in the same pass.
      threads.emplace_back([&, i] { wrong[i] = Work(c, i, rounds, first[i]); });
    }
    for (std::thread& t : threads) t.join();
    for (std::size_t i = 0; i < c.workers.size(); ++i) {
      runs += rounds;
      // Messages are counted: a run with a bad status and a wrong backup adds two.
      wrong_runs += static_cast<int>(wrong[i].size());
      for (const std::string& w : wrong[i]) ADD_FAILURE() << c.what << ": " << w;
      // Read through the first name, whichever name the worker wrote through. This sees only the
      // loss of a last round, as a later round covers an earlier loss; those show in the backups,
      // which are checked every round.
      EXPECT_EQ(Get(image, c.workers[i].key), std::to_string(rounds) + "\n")
          << c.what << ": the update of " << c.workers[i].key << " through " << c.workers[i].name
          << c.extension << " is lost";
    }
    // A run that renamed its new file onto the link's name, not its target's, would leave an
    // ordinary file here.
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.File(std::string("link") + c.extension)))
        << c.what;
    for (const char* other : {"hard", "link"}) {
      const std::string name = std::string(other) + c.extension;
      // Passes over "hard" in the case that makes no hard link.
      if (std::filesystem::exists(dir_.File(name))) {
        // Compared inside EXPECT_TRUE so that a failure does not print two whole images.
        EXPECT_TRUE(ReadFile(dir_.File(name)) == ReadFile(dir_.File(image)))
            << c.what << ": " << name;
      }
    }
    for (const char* other : {"hard", "link"}) {
      std::filesystem::remove(dir_.File(std::string(other) + c.extension));
    }
  }
  std::printf("%d concurrent runs, %d wrong\n", runs, wrong_runs);
}

}  // namespace
