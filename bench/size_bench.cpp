// Whole runs of the commands that read or write an image, on images of
// 1 MiB, 64 MiB and 1 GiB (the most pergolt-tool takes): the time of each,
// and the most memory the program held at once ("peak_KiB"), which must
// stay within the image's bytes, never a multiple of them. The images are
// sparse: the example's bytes, then zeros.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "bench_support.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kSizes[] = {std::uint64_t{1} << 20, std::uint64_t{64} << 20,
                                    std::uint64_t{1} << 30};

// The images, in a scratch folder that goes when the program ends.
class Scratch {
 public:
  Scratch() {
    std::error_code error;
    std::string templ = (fs::temp_directory_path(error) / "pergolt-bench-XXXXXX").string();
    if (error || mkdtemp(templ.data()) == nullptr) return;
    dir_ = templ;
    std::ifstream in(PERGOLT_EXAMPLE_IMG, std::ios::binary);
    const std::string example((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(dir_ / "c.cfg") << "TxDelay = 31\n";
    for (std::uint64_t size : kSizes) {
      for (const char* side : {"a", "b"}) {
        const fs::path image = dir_ / Name(size, side);
        std::ofstream(image, std::ios::binary) << example;
        fs::resize_file(image, size, error);
        if (error) return;
      }
    }
    ready_ = true;
  }
  ~Scratch() {
    std::error_code error;
    if (!dir_.empty()) fs::remove_all(dir_, error);
  }
  static std::string Name(std::uint64_t size, const char* side) {
    return std::string(side) + std::to_string(size >> 20) + "m.img";
  }
  bool ready() const { return ready_; }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
  bool ready_ = false;
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

// `args` with IMAGE and OTHER standing for the two images of the size;
// every run must end 0.
void Command(benchmark::State& state, std::vector<std::string> args) {
  const Scratch& scratch = TheScratch();
  if (!scratch.ready()) {
    bench::Fail(state, "cannot make the images");
    return;
  }
  const auto size = static_cast<std::uint64_t>(state.range(0));
  const std::string image = Scratch::Name(size, "a"), other = Scratch::Name(size, "b");
  std::vector<std::string> argv = {std::string(PERGOLT_BIN_DIR) + "/pergolt-tool"};
  for (std::string& a : args) argv.push_back(a == "IMAGE" ? image : a == "OTHER" ? other : a);
  bench::QuietRunner runner;
  long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code error;
    fs::remove(scratch.dir() / (image + ".bak"), error);
    state.ResumeTiming();
    long this_peak = 0;
    if (runner.Run(argv, scratch.dir(), &this_peak) != bench::Ran::kExitedZero) {
      bench::Fail(state, "the command failed");
      break;
    }
    peak = std::max(peak, this_peak);
  }
  state.counters["peak_KiB"] = static_cast<double>(peak);
  state.counters["image_KiB"] = static_cast<double>(size >> 10);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (std::uint64_t size : kSizes) b->Arg(static_cast<std::int64_t>(size));
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void Set(benchmark::State& state) { Command(state, {"set", "IMAGE", "TxDelay=31"}); }
void ApplyBackup(benchmark::State& state) {
  Command(state, {"apply", "-q", "--backup", "IMAGE", "c.cfg"});
}
void Show(benchmark::State& state) { Command(state, {"show", "IMAGE"}); }
void Export(benchmark::State& state) { Command(state, {"export", "IMAGE", "-o", "out.cfg"}); }
// Two images that no other benchmark changes, so that diff ends 0.
void DiffImages(benchmark::State& state) { Command(state, {"diff", "OTHER", "OTHER"}); }
// convert makes images for EPROMs, and none is larger than 1 MiB.
void Convert(benchmark::State& state) { Command(state, {"convert", "IMAGE", "out.hex"}); }

BENCHMARK(Set)->Apply(Sizes);
BENCHMARK(ApplyBackup)->Apply(Sizes);
BENCHMARK(Show)->Apply(Sizes);
BENCHMARK(Export)->Apply(Sizes);
BENCHMARK(DiffImages)->Apply(Sizes);
BENCHMARK(Convert)->Arg(std::int64_t{1} << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
