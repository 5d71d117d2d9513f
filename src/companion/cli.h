// The command line of pergolt-tool: one table of commands drives both the
// dispatch and the help, and every command parses its options the same way.
#ifndef PERGOLT_COMPANION_CLI_H_
#define PERGOLT_COMPANION_CLI_H_

#include <string>
#include <vector>

#include "image/config_block.h"

namespace companion {

inline constexpr int kUsageError = 64;    // the command line is wrong
inline constexpr int kCannotCreate = 73;  // an output file cannot be made

enum Option : unsigned {
  kJson = 1u << 0,
  kRevealSecrets = 1u << 1,
  kOutputFile = 1u << 2,
  kBackup = 1u << 3,
};

struct Args {
  std::vector<std::string> files;
  bool json = false;
  bool reveal_secrets = false;
  bool backup = false;
  std::string output;  // empty: standard output
};

struct Command {
  const char* name;
  const char* synopsis;
  const char* summary;
  const char* details;  // options and exit statuses, for 'help COMMAND'
  unsigned options;
  std::size_t files;  // how many file names it takes
  int (*run)(const Args& args);
};

const std::vector<Command>& Commands();

// Parses the words after the command's name. Prints its own error and
// returns false when they are wrong; `help` is set for --help.
bool ParseArgs(const Command& command, int argc, const char* const* argv, Args& args, bool& help);

void PrintCommandHelp(const Command& command);

// "pergolt-tool: error: ..." on the error stream, with a line end.
void Error(const std::string& message);
void Warning(const std::string& message);

// Checks the signature and loads the block; false after an error message.
bool ReadImage(const std::string& name, ConfigBlock& block);

// A configuration file must exist, as pergolt demands; false after an error.
bool ConfigExists(const std::string& name);

}  // namespace companion

#endif  // PERGOLT_COMPANION_CLI_H_
