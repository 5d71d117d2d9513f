// What the benchmarks share: a run that fails instead of timing nothing,
// programs started with their output thrown away, and the main.
#ifndef PERGOLT_BENCH_BENCH_SUPPORT_H_
#define PERGOLT_BENCH_BENCH_SUPPORT_H_

#include <benchmark/benchmark.h>
#include <spawn.h>

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

// Marks the benchmark as skipped with `why` and the whole run as failed:
// its time would be that of doing nothing.
void Fail(benchmark::State& state, const std::string& why);

enum class Ran { kExitedZero, kNotStarted, kFailed };

// Starts programs with standard output and error on /dev/null, and waits
// for each to end.
class QuietRunner {
 public:
  QuietRunner();
  ~QuietRunner();
  QuietRunner(const QuietRunner&) = delete;
  QuietRunner& operator=(const QuietRunner&) = delete;

  // Runs `argv[0]` with the rest as its arguments, in the folder `dir`
  // unless that is empty; `peak_kib`, when given, receives the most memory
  // the program held at once (its resident set, in KiB).
  Ran Run(const std::vector<std::string>& argv, const std::filesystem::path& dir = {},
          long* peak_kib = nullptr) const;

 private:
  posix_spawn_file_actions_t actions_;
};

// Runs the benchmarks the command line picks, shown by `reporter` or the
// console's; 1 when the command line is wrong or a benchmark failed.
int Main(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr);

}  // namespace bench

#endif  // PERGOLT_BENCH_BENCH_SUPPORT_H_
