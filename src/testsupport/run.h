// Runs a built program as a user would and captures what it shows.
#ifndef PERGOLT_TESTSUPPORT_RUN_H_
#define PERGOLT_TESTSUPPORT_RUN_H_

#include <string>
#include <vector>

namespace testsupport {

struct RunOptions {
  // When set (>= 0), the child drops to this user and group before exec.
  int uid = -1;
  int gid = -1;
  // When set (>= 0), the child's file-size limit in bytes. SIGXFSZ is at its
  // default action in the child: a program must ignore it itself.
  long long file_size_limit = -1;
  std::string working_dir;
  // Standard output is a pipe that nobody reads any more.
  bool output_reader_gone = false;
};

struct RunResult {
  int exit_status = -1;  // 0..255, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& options = {});
// A run in the folder `dir`, as a user runs the program there.
RunResult RunIn(const std::string& dir, const std::string& program,
                const std::vector<std::string>& args);

// The folder that holds the built programs, from the PERGOLT_BIN_DIR the
// build passes to the tests.
std::string BinDir();
// The two programs there.
std::string PergoltProgram();
std::string ToolProgram();

// A program's output with the line ends of a Unix one: on Windows its
// standard output writes CR LF.
std::string WithLineFeeds(std::string out);

bool RunningAsRoot();
// The uid/gid of an ordinary user for cases that root would get past.
constexpr int kNobody = 65534;

}  // namespace testsupport

#endif  // PERGOLT_TESTSUPPORT_RUN_H_
