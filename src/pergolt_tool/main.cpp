// pergolt-tool: reads back, exports, previews and applies the settings of
// TALVEN 1.9 firmware images, beside pergolt itself.
#include <csignal>
#include <cstdio>
#include <cstring>

#include "pergolt_tool/cli.h"
#include "pergolt_tool/output.h"

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // A write past a file-size limit must fail and be cleaned up, not kill us.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  if (argc < 2) {
    // Nothing asked for: the usage is an error message then, as for any
    // other wrong command line.
    pergolt_tool::PrintUsage(stderr);
    return pergolt_tool::kUsageError;
  }
  const char* word = argv[1];
  if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
    pergolt_tool::PrintUsage(stdout);
    return pergolt_tool::FinishStandardOutput(0);
  }
  if (std::strcmp(word, "--version") == 0) {
    std::printf("pergolt-tool " PERGOLT_VERSION "\n");
    return pergolt_tool::FinishStandardOutput(0);
  }
  const pergolt_tool::Command* command = pergolt_tool::FindCommand(word);
  if (command == nullptr) {
    pergolt_tool::Error(std::string("no command '") + word + "'; see 'pergolt-tool --help'");
    return pergolt_tool::kUsageError;
  }
  pergolt_tool::Args args;
  bool help = false;
  if (!pergolt_tool::ParseArgs(*command, argc - 2, argv + 2, args, help)) {
    return pergolt_tool::kUsageError;
  }
  if (help) {
    pergolt_tool::PrintCommandHelp(*command);
    return pergolt_tool::FinishStandardOutput(0);
  }
  return pergolt_tool::FinishStandardOutput(command->run(args));
}
