// Whole runs of pergolt and pergolt-tool, each against the least that its
// work needs: `floor` (read the configuration once, read the image to the
// block's end, check the signature, write the block back, sync), a process
// that only reads the configuration once (`read_once`), and one fgets pass
// over a large configuration (`fgets_pass`). The ratios within one run are
// what counts: run with repetitions and random interleaving, and the
// medians' ratios are printed after the table.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench_support.h"

namespace {

using bench::Fail;

void RunProcess(benchmark::State& state, const std::string& program,
                const std::vector<std::string>& args) {
  std::vector<std::string> argv = {program};
  argv.insert(argv.end(), args.begin(), args.end());
  bench::QuietRunner runner;
  for (auto _ : state) {
    bench::Ran ran = runner.Run(argv);
    if (ran == bench::Ran::kNotStarted) {
      Fail(state, "cannot start the program");
      break;
    }
    if (ran == bench::Ran::kFailed) {
      Fail(state, "the program failed");
      break;
    }
  }
}

const char* const kScratchFiles[] = {"example.img", "example.cfg", "large.cfg"};

void RemoveScratch(const std::string& dir) {
  if (dir.empty()) return;
  std::string path = "/" + dir;
  for (const char* name : kScratchFiles) std::remove((path + "/" + name).c_str());
  rmdir(path.c_str());
}

std::string ReadAll(const char* from) {
  std::ifstream in(from, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Write(const std::string& to, const std::string& bytes) {
  std::ofstream out(to, std::ios::binary);
  out << bytes;
  out.close();
  return out.good();
}

// 63 MiB of comment lines, and the example behind them: every key is
// decided only at the end, so any reader goes through the whole file.
std::string LargeConfiguration(const std::string& example) {
  const std::size_t size = (std::size_t{63} << 20) - example.size();
  std::string text;
  text.reserve(size + example.size());
  while (text.size() + 48 <= size) text += "// a comment line that sets none of the keys\n";
  return text + example;
}

// A scratch copy of the example under `base`, or empty when it cannot be
// made. pergolt takes relative names only, so the benchmarks run from "/"
// and name the files from there.
std::string ScratchCopy(const char* base, bool with_large) {
  std::string templ = std::string(base) + "/pergolt-bench-XXXXXX";
  if (mkdtemp(templ.data()) == nullptr) return {};
  const std::string image = ReadAll(PERGOLT_EXAMPLE_IMG), config = ReadAll(PERGOLT_EXAMPLE_CFG);
  if (chdir("/") != 0 || image.empty() || config.empty() || !Write(templ + "/example.img", image) ||
      !Write(templ + "/example.cfg", config) ||
      (with_large && !Write(templ + "/large.cfg", LargeConfiguration(config)))) {
    RemoveScratch(templ.substr(1));
    return {};
  }
  return templ.substr(1);
}

const std::string& OnDisk() {
  static const std::string dir = ScratchCopy("/tmp", false);
  return dir;
}

// Where the image's sync costs nothing: what is left is the programs' own
// work.
const std::string& InMemory() {
  static const std::string dir =
      ScratchCopy(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp", true);
  return dir;
}

// Each run: a name, where its files lie, the program, and its arguments,
// in which IMG, CFG and LARGE stand for the scratch copies.
struct ProcessRun {
  const char* name;
  bool in_memory;
  const char* program;
  std::vector<std::string> args;
};

const ProcessRun kRuns[] = {
    {"BM_PergoltOnDisk", false, "pergolt", {"IMG", "CFG"}},
    {"BM_FloorOnDisk", false, "floor", {"IMG", "CFG"}},
    {"BM_ReadOnceOnDisk", false, "read_once", {"CFG"}},
    {"BM_PergoltInMemory", true, "pergolt", {"IMG", "CFG"}},
    {"BM_FloorInMemory", true, "floor", {"IMG", "CFG"}},
    {"BM_ReadOnceInMemory", true, "read_once", {"CFG"}},
    {"BM_ToolApplyInMemory", true, "pergolt-tool", {"apply", "IMG", "CFG"}},
    {"BM_ToolShowInMemory", true, "pergolt-tool", {"show", "IMG"}},
    {"BM_ToolExportInMemory", true, "pergolt-tool", {"export", "IMG"}},
    {"BM_PergoltLargeInMemory", true, "pergolt", {"IMG", "LARGE"}},
    {"BM_FgetsPassLargeInMemory", true, "fgets_pass", {"LARGE"}},
};

void Measure(benchmark::State& state, const ProcessRun& run) {
  const std::string& dir = run.in_memory ? InMemory() : OnDisk();
  if (dir.empty()) {
    Fail(state, "cannot make a scratch copy of the example");
    return;
  }
  std::vector<std::string> args;
  for (const std::string& a : run.args) {
    args.push_back(a == "IMG"     ? dir + "/example.img"
                   : a == "CFG"   ? dir + "/example.cfg"
                   : a == "LARGE" ? dir + "/large.cfg"
                                  : a);
  }
  RunProcess(state, std::string(PERGOLT_BIN_DIR "/") + run.program, args);
}

// What each run is measured against.
const struct {
  const char* run;
  const char* floor;
} kRatios[] = {
    {"BM_PergoltInMemory", "BM_FloorInMemory"},
    {"BM_PergoltInMemory", "BM_ReadOnceInMemory"},
    {"BM_PergoltOnDisk", "BM_FloorOnDisk"},
    {"BM_PergoltOnDisk", "BM_ReadOnceOnDisk"},
    {"BM_PergoltLargeInMemory", "BM_FgetsPassLargeInMemory"},
    {"BM_ToolApplyInMemory", "BM_FloorInMemory"},
    {"BM_ToolShowInMemory", "BM_FloorInMemory"},
    {"BM_ToolExportInMemory", "BM_FloorInMemory"},
};

// The console's table, and then each ratio of wall times: of the medians
// when the runs were repeated, else of the single runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.run_name.function_name;
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        medians_[name] = run.GetAdjustedRealTime();
      } else if (run.run_type == Run::RT_Iteration) {
        singles_[name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    const auto& times = medians_.empty() ? singles_ : medians_;
    if (times.empty()) return;
    std::printf("\n%-26s %-28s %s\n", "run", "against",
                medians_.empty() ? "ratio" : "ratio of medians");
    for (const auto& r : kRatios) {
      auto run = times.find(r.run), floor = times.find(r.floor);
      if (run == times.end() || floor == times.end() || floor->second <= 0) continue;
      std::printf("%-26s %-28s %.2f\n", r.run, r.floor, run->second / floor->second);
    }
  }

 private:
  std::map<std::string, double> medians_, singles_;
};

}  // namespace

int main(int argc, char** argv) {
  for (const ProcessRun& run : kRuns) {
    benchmark::RegisterBenchmark(run.name, [&run](benchmark::State& state) {
      Measure(state, run);
    })->UseRealTime();
  }
  RatioReporter reporter;
  int status = bench::Main(argc, argv, &reporter);
  reporter.PrintRatios();
  RemoveScratch(OnDisk());
  RemoveScratch(InMemory());
  return status;
}
