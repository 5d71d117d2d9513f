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

// Set by any benchmark that could not do its work, so that the run fails
// instead of reporting the time of doing nothing.
bool failed = false;

void Fail(benchmark::State& state, const char* why) {
  failed = true;
  state.SkipWithError(why);
}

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
      Fail(state, "cannot start the program");
      break;
    }
    int status;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      Fail(state, "the program failed");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&actions);
}

void RemoveScratch(const std::string& dir) {
  if (dir.empty()) return;
  std::string path = "/" + dir;
  std::remove((path + "/example.img").c_str());
  std::remove((path + "/example.cfg").c_str());
  rmdir(path.c_str());
}

bool Copy(const char* from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return false;
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  out.close();
  return out.good();
}

// A scratch copy of the example under `base`, or empty when it cannot be
// made. pergolt takes relative names only, so the benchmarks run from "/"
// and name the files from there.
std::string ScratchCopy(const char* base) {
  std::string templ = std::string(base) + "/pergolt-bench-XXXXXX";
  if (mkdtemp(templ.data()) == nullptr) return {};
  if (chdir("/") != 0 || !Copy(PERGOLT_EXAMPLE_IMG, templ + "/example.img") ||
      !Copy(PERGOLT_EXAMPLE_CFG, templ + "/example.cfg")) {
    RemoveScratch(templ.substr(1));
    return {};
  }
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

bool HaveScratch(benchmark::State& state, const std::string& dir) {
  if (dir.empty()) Fail(state, "cannot make a scratch copy of the example");
  return !dir.empty();
}

void BM_PergoltOnExample(benchmark::State& state) {
  const std::string& dir = OnDisk();
  if (!HaveScratch(state, dir)) return;
  RunProcess(state, PERGOLT_BIN_DIR "/pergolt", {dir + "/example.img", dir + "/example.cfg"});
}
BENCHMARK(BM_PergoltOnExample)->UseRealTime();

void BM_PergoltOnExampleInMemory(benchmark::State& state) {
  const std::string& dir = InMemory();
  if (!HaveScratch(state, dir)) return;
  RunProcess(state, PERGOLT_BIN_DIR "/pergolt", {dir + "/example.img", dir + "/example.cfg"});
}
BENCHMARK(BM_PergoltOnExampleInMemory)->UseRealTime();

void BM_ReadConfigurationOnce(benchmark::State& state) {
  if (!HaveScratch(state, OnDisk())) return;
  RunProcess(state, PERGOLT_BIN_DIR "/read_once", {OnDisk() + "/example.cfg"});
}
BENCHMARK(BM_ReadConfigurationOnce)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  RemoveScratch(OnDisk());
  RemoveScratch(InMemory());
  return failed ? 1 : 0;
}
