// pergolt-tool: reads back, exports, previews and applies the settings of
// TALVEN 1.9 firmware images, beside pergolt itself.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "companion/cli.h"
#include "companion/output.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A write past a file-size limit must fail and be cleaned up, not kill us.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  if (argc < 2) {
    // Nothing asked for: the usage is an error message then, as for any
    // other wrong command line.
    companion::PrintUsage(stderr);
    return companion::kUsageError;
  }
  const char* word = argv[1];
  if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
    companion::PrintUsage(stdout);
    return companion::FinishStandardOutput(0);
  }
  if (std::strcmp(word, "--version") == 0) {
    std::printf("pergolt-tool " PERGOLT_VERSION "\n");
    return companion::FinishStandardOutput(0);
  }
  const companion::Command* command = companion::FindCommand(word);
  if (command == nullptr) {
    companion::Error(std::string("no command '") + word + "'; see 'pergolt-tool --help'");
    return companion::kUsageError;
  }
  companion::Args args;
  bool help = false;
  if (!companion::ParseArgs(*command, argc - 2, argv + 2, args, help)) {
    return companion::kUsageError;
  }
  if (help) {
    companion::PrintCommandHelp(*command);
    return companion::FinishStandardOutput(0);
  }
  return companion::FinishStandardOutput(command->run(args));
}
