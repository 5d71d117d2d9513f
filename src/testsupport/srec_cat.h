// The independent reader and writer of load files that the tests hold
// pergolt-tool's own against: Debian's srec_cat.
#ifndef PERGOLT_TESTSUPPORT_SREC_CAT_H_
#define PERGOLT_TESTSUPPORT_SREC_CAT_H_

#include <string>
#include <vector>

#include "testsupport/run.h"

namespace testsupport {

// The path the build found srec_cat at; a failed test that names the
// package when there is none, so that a machine without it cannot pass.
std::string SrecCat();

// Runs srec_cat with `args` in `dir`, whatever its status: for the files
// it refuses.
RunResult TrySrecCat(const std::vector<std::string>& args, const std::string& dir);

// Runs srec_cat with `args` in `dir`; a failed test when it does not end
// with status 0. Returns its standard output.
std::string RunSrecCat(const std::vector<std::string>& args, const std::string& dir);

// srec_cat's binary of a load file (its format "-intel" or "-motorola"),
// from the file's address `base`: holes as zero bytes.
std::string SrecCatBinary(const std::string& file, const char* format, unsigned long long base,
                          const std::string& dir);

}  // namespace testsupport

#endif  // PERGOLT_TESTSUPPORT_SREC_CAT_H_
