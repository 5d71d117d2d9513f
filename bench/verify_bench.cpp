// A chip of 1 MiB read back, held against 1,000 images of one master, each
// with a block of its own: verify against one process that only reads the
// same files once. The ratio of the two within one run is printed after
// the table; verify should stay within three times the reading.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "bench_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int kImages = 1000;
constexpr std::size_t kChipBytes = std::size_t{1} << 20;

bool Write(const fs::path& to, const std::string& bytes) {
  std::ofstream out(to, std::ios::binary);
  out << bytes;
  out.close();
  return out.good();
}

// The images and the read-back, in a scratch folder that goes when the
// program ends.
class Scratch {
 public:
  Scratch() {
    std::error_code error;
    std::string templ = (fs::temp_directory_path(error) / "pergolt-verify-XXXXXX").string();
    if (error || mkdtemp(templ.data()) == nullptr) return;
    dir_ = templ;
    std::ifstream in(PERGOLT_EXAMPLE_IMG, std::ios::binary);
    const std::string master((std::istreambuf_iterator<char>(in)), {});
    if (master.size() < 1221 || !fs::create_directory(dir_ / "images", error)) return;
    std::string chosen;
    for (int i = 0; i < kImages; ++i) {
      // Bytes of the block's texts, different in every image.
      std::string image = master;
      char text[16];
      std::snprintf(text, sizeof text, "site %04d", i);
      image.replace(1000, 9, text);
      char name[32];
      std::snprintf(name, sizeof name, "images/site%04d.img", i);
      if (!Write(dir_ / name, image)) return;
      names_.push_back(name);
      if (i == kImages / 2) chosen = image;
    }
    chosen.resize(kChipBytes, '\xFF');
    ready_ = Write(dir_ / "chip.bin", chosen);
  }
  ~Scratch() {
    std::error_code error;
    if (!dir_.empty()) fs::remove_all(dir_, error);
  }
  bool ready() const { return ready_; }
  const fs::path& dir() const { return dir_; }
  const std::vector<std::string>& names() const { return names_; }

 private:
  fs::path dir_;
  std::vector<std::string> names_;
  bool ready_ = false;
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

void Run(benchmark::State& state, std::vector<std::string> args, bool with_names) {
  const Scratch& scratch = TheScratch();
  if (!scratch.ready()) {
    bench::Fail(state, "cannot make the images and the read-back");
    return;
  }
  if (with_names) args.insert(args.end(), scratch.names().begin(), scratch.names().end());
  bench::QuietRunner runner;
  for (auto _ : state) {
    if (runner.Run(args, scratch.dir()) != bench::Ran::kExitedZero) {
      bench::Fail(state, "the run failed");
      return;
    }
  }
}

void BM_ReadAll(benchmark::State& state) {
  Run(state, {PERGOLT_BIN_DIR "/read_all", "chip.bin"}, true);
}

void BM_VerifyImages(benchmark::State& state) {
  Run(state, {PERGOLT_BIN_DIR "/pergolt-tool", "verify", "chip.bin"}, true);
}

void BM_VerifyFolder(benchmark::State& state) {
  Run(state, {PERGOLT_BIN_DIR "/pergolt-tool", "verify", "chip.bin", "images"}, false);
}

BENCHMARK(BM_ReadAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VerifyImages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VerifyFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

// The table, then each verify's time over the reading's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (median || run.run_type == Run::RT_Iteration) {
        (median ? medians_ : singles_)[run.run_name.function_name] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatios() const {
    const auto& times = medians_.empty() ? singles_ : medians_;
    auto floor = times.find("BM_ReadAll");
    if (floor == times.end() || floor->second <= 0) return;
    for (const char* run : {"BM_VerifyImages", "BM_VerifyFolder"}) {
      auto found = times.find(run);
      if (found == times.end()) continue;
      std::printf("%-18s against BM_ReadAll: %.2f (at most 3)\n", run,
                  found->second / floor->second);
    }
  }

 private:
  std::map<std::string, double> medians_, singles_;
};

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  int status = bench::Main(argc, argv, &reporter);
  reporter.PrintRatios();
  return status;
}
