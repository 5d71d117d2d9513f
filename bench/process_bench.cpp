// A whole pergolt run on the example, against a process that only reads the
// configuration once: what the 51 lookups, the load and the store add to
// starting a process. Compare the two within one run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

void RunProcess(benchmark::State& state, const std::string& program,
                std::initializer_list<std::string> args) {
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start the program");
      break;
    }
    int status;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

// A scratch copy of the example under `base`. pergolt takes relative names
// only, so the benchmarks run from "/" and name the files from there.
std::string ScratchCopy(const char* base) {
  std::string templ = std::string(base) + "/pergolt-bench-XXXXXX";
  if (mkdtemp(templ.data()) == nullptr || chdir("/") != 0) return {};
  std::ifstream img(PERGOLT_EXAMPLE_IMG, std::ios::binary), cfg(PERGOLT_EXAMPLE_CFG);
  std::ofstream(templ + "/example.img", std::ios::binary)
      << std::string(std::istreambuf_iterator<char>(img), {});
  std::ofstream(templ + "/example.cfg") << std::string(std::istreambuf_iterator<char>(cfg), {});
  return templ.substr(1);
}

const std::string& OnDisk() {
  static const std::string dir = ScratchCopy("/tmp");
  return dir;
}

// Where the image's sync costs nothing: what is left is the tool's own work.
const std::string& InMemory() {
  static const std::string dir = ScratchCopy(access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp");
  return dir;
}

void BM_PergoltOnExample(benchmark::State& state) {
  const std::string& dir = OnDisk();
  RunProcess(state, PERGOLT_BIN_DIR "/pergolt", {dir + "/example.img", dir + "/example.cfg"});
}
BENCHMARK(BM_PergoltOnExample)->UseRealTime();

void BM_PergoltOnExampleInMemory(benchmark::State& state) {
  const std::string& dir = InMemory();
  RunProcess(state, PERGOLT_BIN_DIR "/pergolt", {dir + "/example.img", dir + "/example.cfg"});
}
BENCHMARK(BM_PergoltOnExampleInMemory)->UseRealTime();

void BM_ReadConfigurationOnce(benchmark::State& state) {
  RunProcess(state, PERGOLT_BIN_DIR "/read_once", {OnDisk() + "/example.cfg"});
}
BENCHMARK(BM_ReadConfigurationOnce)->UseRealTime();

void RemoveScratch(const std::string& dir) {
  if (dir.empty()) return;
  std::string path = "/" + dir;
  std::remove((path + "/example.img").c_str());
  std::remove((path + "/example.cfg").c_str());
  rmdir(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RemoveScratch(OnDisk());
  RemoveScratch(InMemory());
  return 0;
}
