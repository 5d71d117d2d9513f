#include <cerrno>

#include "toolcore/output.h"

namespace pergolt_tool {

// Node has no SIGPIPE to end the program: a write to a pipe whose reader has
// closed it fails with EPIPE, which nothing else gives.
bool StandardOutputReaderGone() { return errno == EPIPE; }

}  // namespace pergolt_tool
