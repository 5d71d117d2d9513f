#include "testsupport/srec_cat.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "testsupport/run.h"

namespace testsupport {

std::string SrecCat() {
  std::string path = PERGOLT_SREC_CAT;
  if (path.empty() || access(path.c_str(), X_OK) != 0) {
    ADD_FAILURE() << "srec_cat was not found: install Debian's srecord package and configure again";
    return {};
  }
  return path;
}

RunResult TrySrecCat(const std::vector<std::string>& args, const std::string& dir) {
  std::string program = SrecCat();
  if (program.empty()) return {};
  return RunIn(dir, program, args);
}

std::string RunSrecCat(const std::vector<std::string>& args, const std::string& dir) {
  if (SrecCat().empty()) return {};
  RunResult r = TrySrecCat(args, dir);
  std::string shown;
  for (const std::string& a : args) shown += " " + a;
  EXPECT_EQ(r.exit_status, 0) << "srec_cat" << shown << "\n" << r.err;
  return r.out;
}

std::string SrecCatBinary(const std::string& file, const char* format, unsigned long long base,
                          const std::string& dir) {
  // The negative offset moves base to 0: with base 4096, the byte at address 4100 lands at index 4
  // of the output.
  return RunSrecCat({file, format, "-offset", "-" + std::to_string(base), "-o", "-", "-binary"},
                    dir);
}

}  // namespace testsupport
