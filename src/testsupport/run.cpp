#include "testsupport/run.h"

#include <cstdlib>

namespace testsupport {

std::string BinDir() {
  const char* dir = std::getenv("PERGOLT_BIN_DIR");
  return dir != nullptr ? dir : PERGOLT_DEFAULT_BIN_DIR;
}

std::string PergoltProgram() { return BinDir() + "/pergolt"; }

std::string ToolProgram() { return BinDir() + "/pergolt-tool"; }

}  // namespace testsupport
