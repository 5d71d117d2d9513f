#include <csignal>

#include "pergolt/driver.h"
#include "platform/arguments.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A write past a file-size limit must fail (and be undone) rather than
  // kill the run half way through the block.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
#ifdef SIGPIPE
  // A reader of the messages that went away must not end the run between
  // its steps: the status then says what happened to the image.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  // The result leaves main unchanged on every platform: a POSIX shell sees
  // the low eight bits, so -1 reads as 255 there, while Windows keeps all 32
  // and %ERRORLEVEL% reads -1, as users of the firmware's tools expect.
  // Standard output stays the C runtime's: in text mode on Windows each line
  // feed goes out as CR LF.
  // A name beyond ASCII reaches its file; an ASCII one keeps its bytes.
  platform::UseUtf8Arguments(argc, argv);
  return pergolt::RunPergolt(argc, argv);
}
