// pergolt-tool: reads back, exports, previews and applies the settings of
// TALVEN 1.9 firmware images, beside pergolt itself.
#include <cstdio>
#include <cstring>

#include "companion/cli.h"
#include "platform/exit_status.h"

namespace {

using companion::Command;
using companion::Commands;

void PrintHelp() {
  std::printf(
      "usage: pergolt-tool COMMAND [OPTIONS] FILES\n\n"
      "Reads, exports, previews and applies the settings of TALVEN 1.9 firmware images.\n\n"
      "commands:\n");
  for (const Command& c : Commands()) std::printf("  %s\n", c.synopsis);
  std::printf(
      "  help COMMAND\n\n"
      "options: --help, --version\n"
      "Run 'pergolt-tool help COMMAND' for a command's options and exit statuses.\n");
}

const Command* Find(const char* name) {
  for (const Command& c : Commands()) {
    if (std::strcmp(c.name, name) == 0) return &c;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintHelp();
    return companion::kUsageError;
  }
  const char* word = argv[1];
  if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
    PrintHelp();
    return 0;
  }
  if (std::strcmp(word, "--version") == 0) {
    std::printf("pergolt-tool " PERGOLT_VERSION "\n");
    return 0;
  }
  if (std::strcmp(word, "help") == 0) {
    if (argc == 2) {
      PrintHelp();
      return 0;
    }
    const Command* command = Find(argv[2]);
    if (command == nullptr || argc > 3) {
      companion::Error(std::string("no command '") + argv[2] + "'; see 'pergolt-tool --help'");
      return companion::kUsageError;
    }
    companion::PrintCommandHelp(*command);
    return 0;
  }
  const Command* command = Find(word);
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
    return 0;
  }
  return platform::ExitStatus(command->run(args));
}
