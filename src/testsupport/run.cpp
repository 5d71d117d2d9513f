#include "testsupport/run.h"

#include <cstdlib>

namespace testsupport {

std::string BinDir() {
  const char* dir = std::getenv("PERGOLT_BIN_DIR");
  return dir != nullptr ? dir : PERGOLT_DEFAULT_BIN_DIR;
}

RunResult RunIn(const std::string& dir, const std::string& program,
                const std::vector<std::string>& args) {
  RunOptions options;
  options.working_dir = dir;
  return Run(program, args, options);
}

std::string PergoltProgram() { return BinDir() + "/pergolt"; }

std::string ToolProgram() { return BinDir() + "/pergolt-tool"; }

std::string WithLineFeeds(std::string out) {
  std::size_t to = 0;
  for (std::size_t from = 0; from < out.size(); ++from) {
    // Only a CR right before an LF goes: "a\r\r\n" becomes "a\r\n", and a CR at the very end
    // stays.
    if (out[from] == '\r' && from + 1 < out.size() && out[from + 1] == '\n') continue;
    out[to++] = out[from];
  }
  out.resize(to);
  return out;
}

}  // namespace testsupport
