#include <windows.h>

#include <cerrno>

#include "toolcore/output.h"

namespace pergolt_tool {

// The C runtime turns a write to a pipe whose reader has closed it
// (ERROR_NO_DATA, ERROR_PIPE_NOT_CONNECTED) into EINVAL, or into EPIPE for
// ERROR_BROKEN_PIPE; on a pipe nothing else makes a write fail so.
bool StandardOutputReaderGone() {
  int error = errno;
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  return (error == EINVAL || error == EPIPE) && out != INVALID_HANDLE_VALUE && out != nullptr &&
         GetFileType(out) == FILE_TYPE_PIPE;
}

}  // namespace pergolt_tool
