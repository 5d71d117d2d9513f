/*
 * Starts child programs silently, waits for them and sorts how they ended into three results, and
 * turns a benchmark's failure into the exit status. That failure travels through a file-wide flag:
 * Fail sets it, and Main reads it once the benchmarks are done.
 */
#include "bench_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <system_error>

extern char** environ;

namespace bench {
namespace {

bool failed = false;

}  // namespace

void Fail(benchmark::State& state, const std::string& why) {
  failed = true;
  state.SkipWithError(why.c_str());
}

QuietRunner::QuietRunner() {
  posix_spawn_file_actions_init(&actions_);
  posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions_, 2, "/dev/null", O_WRONLY, 0);
}

QuietRunner::~QuietRunner() { posix_spawn_file_actions_destroy(&actions_); }

Ran QuietRunner::Run(const std::vector<std::string>& argv, const std::filesystem::path& dir,
                     long* peak_kib) const {
  std::vector<char*> pointers;
  for (const auto& a : argv) pointers.push_back(const_cast<char*>(a.c_str()));
  pointers.push_back(nullptr);
  std::error_code error;
  std::filesystem::path here;
  // The child inherits the working directory, so this process moves there itself and goes back
  // before looking at `started`, whether or not the spawn worked.
  if (!dir.empty()) {
    here = std::filesystem::current_path(error);
    std::filesystem::current_path(dir, error);
  }
  pid_t pid;
  int started = posix_spawn(&pid, pointers[0], &actions_, nullptr, pointers.data(), environ);
  if (!dir.empty()) std::filesystem::current_path(here, error);
  if (started != 0) return Ran::kNotStarted;
  int status;
  struct rusage usage = {};
  // wait4 gives the usage of this child alone; getrusage with RUSAGE_CHILDREN would give the
  // largest peak among those waited for so far.
  wait4(pid, &status, 0, &usage);
  if (peak_kib != nullptr) *peak_kib = usage.ru_maxrss;
  // Death by a signal counts as kFailed, just as an exit status of 3 does.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Ran::kExitedZero : Ran::kFailed;
}

int Main(int argc, char** argv, benchmark::BenchmarkReporter* reporter) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (reporter != nullptr) {
    benchmark::RunSpecifiedBenchmarks(reporter);
  } else {
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return failed ? 1 : 0;
}

}  // namespace bench
