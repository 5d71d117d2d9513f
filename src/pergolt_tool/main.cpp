// pergolt-tool: reads back, exports, previews and applies the settings of
// TALVEN 1.9 firmware images, beside pergolt itself.
#include <csignal>

#include "pergolt_tool/cli.h"
#include "platform/arguments.h"
#include "toolcore/inputs.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A write past a file-size limit must fail and be cleaned up, not kill us.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  platform::UseUtf8Arguments(argc, argv);
  // Whichever command waits for another run's lock on an image says so.
  pergolt_tool::SayWhenWaitingForImages();
  return pergolt_tool::RunProgram(argc, argv);
}
