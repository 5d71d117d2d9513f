// Runs of the programs under strace, which makes one system call of a run
// fail or bring a signal: the fault tests of the commands that write.
#ifndef PERGOLT_TESTSUPPORT_TRACE_H_
#define PERGOLT_TESTSUPPORT_TRACE_H_

#include <string>
#include <vector>

namespace testsupport {

inline constexpr char kStrace[] = "/usr/bin/strace";

// True in a build with the sanitizers: their runtime makes system calls of
// its own, and its leak check at the end cannot run under a tracer, so the
// traced cases are for plain builds.
bool Sanitized();

// strace's arguments for a quiet run of `program` with `args`: the trace
// goes to `trace_file` ("/dev/null" keeps none), `options` (-e ...) come
// before the program.
std::vector<std::string> StraceArgs(const std::string& trace_file,
                                    const std::vector<std::string>& options,
                                    const std::string& program,
                                    const std::vector<std::string>& args);

// The names of the scratch files that runs left in `folder`; none where
// there is no such folder.
std::vector<std::string> ScratchFiles(const std::string& folder);

}  // namespace testsupport

#endif  // PERGOLT_TESTSUPPORT_TRACE_H_
