// Sites per second: one build of a whole network against the shell loop
// that does the same with pergolt itself, a copy and two runs per site.
// Both make one image a site; compare their rates within one run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "bench_support.h"

namespace {

namespace fs = std::filesystem;

// A network of `sites` site files beside a master and a base, in a scratch
// folder that the benchmarks work in (pergolt takes relative names only).
class Network {
 public:
  explicit Network(int sites) {
    std::error_code error;
    std::string templ = (fs::temp_directory_path(error) / "pergolt-network-XXXXXX").string();
    if (error || mkdtemp(templ.data()) == nullptr) return;
    dir_ = templ;
    fs::create_directories(dir_ / "sites", error);
    fs::copy_file(PERGOLT_EXAMPLE_IMG, dir_ / "master.img", error);
    if (error) return;
    fs::copy_file(PERGOLT_NETWORK_BASE, dir_ / "base.cfg", error);
    if (error) return;
    for (int i = 0; i < sites; ++i) {
      char name[32], call[16];
      std::snprintf(name, sizeof name, "sites/site%04d.cfg", i);
      std::snprintf(call, sizeof call, "N%c%c%cA-%d", 'A' + i / 676 % 26, 'A' + i / 26 % 26,
                    'A' + i % 26, i % 16);
      std::ofstream out(dir_ / name);
      out << "DigipeaterCallsign = " << call << "\nDigipeaterAlias = S" << i
          << "\nBeacon1Offset = " << i % 30 << "\nBeacon1Text = " << call << " site " << i << "\n";
      if (!out) return;
      files_.push_back(name);
    }
    ready_ = true;
  }
  ~Network() {
    std::error_code error;
    if (!dir_.empty()) fs::remove_all(dir_, error);
  }
  bool ready() const { return ready_; }
  const fs::path& dir() const { return dir_; }
  const std::vector<std::string>& files() const { return files_; }

 private:
  fs::path dir_;
  std::vector<std::string> files_;
  bool ready_ = false;
};

// Made once for each size; the folders go when the program ends.
Network& NetworkOf(int sites) {
  static std::map<int, std::unique_ptr<Network>> networks;
  std::unique_ptr<Network>& n = networks[sites];
  if (n == nullptr) n = std::make_unique<Network>(sites);
  return *n;
}

void Run(benchmark::State& state, const std::vector<std::string>& args) {
  const Network& network = NetworkOf(static_cast<int>(state.range(0)));
  if (!network.ready()) {
    bench::Fail(state, "cannot make the network's files");
    return;
  }
  bench::QuietRunner runner;
  for (auto _ : state) {
    if (runner.Run(args, network.dir()) != bench::Ran::kExitedZero) {
      bench::Fail(state, "the run failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_Build(benchmark::State& state) {
  const Network& network = NetworkOf(static_cast<int>(state.range(0)));
  std::vector<std::string> args = {PERGOLT_BIN_DIR "/pergolt-tool", "build", "master.img",
                                   "base.cfg"};
  args.insert(args.end(), network.files().begin(), network.files().end());
  args.insert(args.end(), {"-o", "built", "--force"});
  Run(state, args);
}

void BM_ShellLoop(benchmark::State& state) {
  Run(state, {"/bin/sh", "-c",
              "mkdir -p looped && for s in sites/*.cfg; do n=${s#sites/}; n=looped/${n%.cfg}.img; "
              "cp master.img \"$n\" && \"$0\" \"$n\" base.cfg && \"$0\" \"$n\" \"$s\" || exit 1; "
              "done",
              PERGOLT_BIN_DIR "/pergolt"});
}

BENCHMARK(BM_Build)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShellLoop)->Arg(50)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench::Main(argc, argv); }
