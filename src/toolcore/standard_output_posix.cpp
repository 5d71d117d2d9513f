#include "toolcore/output.h"

namespace pergolt_tool {

// SIGPIPE has ended the program at such a write before it could fail; only
// a program that inherited SIGPIPE ignored sees EPIPE, and its starter asked
// to hear of it.
bool StandardOutputReaderGone() { return false; }

}  // namespace pergolt_tool
