// The command line of pergolt-tool: one table of commands and one of options
// drive the dispatch, the help and the parsing; the bash completion is tested
// against the same tables.
#ifndef PERGOLT_PERGOLT_TOOL_CLI_H_
#define PERGOLT_PERGOLT_TOOL_CLI_H_

#include <cstdio>
#include <string>
#include <vector>

#include "toolcore/exit_status.h"
#include "toolcore/say.h"

namespace pergolt_tool {

enum Option : unsigned {
  kJson = 1u << 0,
  kRevealSecrets = 1u << 1,
  kOutputFile = 1u << 2,
  kBackup = 1u << 3,
  kQuiet = 1u << 4,
  kKeepGoing = 1u << 5,
  kForce = 1u << 6,
  kDryRun = 1u << 7,
  kBase = 1u << 8,
  kSites = 1u << 9,
  kCsv = 1u << 10,
  kAll = 1u << 11,
  kAsStored = 1u << 12,
  kStrict = 1u << 13,
  kFormat = 1u << 16,
  kFill = 1u << 17,
  kSize = 1u << 18,
  kChip = 1u << 19,
  kMirror = 1u << 20,
};

struct Args {
  std::vector<std::string> files;
  bool json = false;
  bool reveal_secrets = false;
  bool backup = false;
  bool quiet = false;
  bool as_stored = false;  // set: a value that pergolt stores otherwise is stored so
  bool strict = false;     // apply: check's warnings stop the run
  std::string output;      // empty: standard output
  // Load files: where the image begins, and what convert writes. Empty
  // when not given.
  std::string base;
  std::string format;
  std::string fill;
  std::string size;
  std::string chip;  // an EPROM's name; empty when not given
  bool mirror = false;
  bool keep_going = false;
  bool force = false;
  bool dry_run = false;
  bool csv = false;
  bool all = false;
  std::string sites;  // a table of sites instead of site files
};

// One option, as git's option tables and ninja's tool list state them: its
// words, the value it takes, its line in the help, and the field of Args it
// sets. Stated once here; the help, the completion and the manual page's
// lists are written from it.
struct OptionSpec {
  Option flag;
  const char* name;                 // "--json"
  const char* short_name;           // "-o", or nullptr
  const char* value;                // what it takes ("FILE"), or nullptr for a switch
  const char* help;                 // what it does, for every command that takes it
  bool Args::*on = nullptr;         // the switch it turns on
  std::string Args::*to = nullptr;  // or the field its value goes to
};

// Every option a command may take, besides --help (-h, /?) and the "--"
// that ends the options.
const std::vector<OptionSpec>& Options();

// A name that a command takes, as its synopsis shows it, and what the
// command line may check of it before the command runs.
struct Operand {
  enum Kind {
    kName,                 // a key, a command, a file to write
    kImage,                // an image, which comes before any configuration
    kConfiguration,        // a configuration file: no image belongs here
    kConfigurationOrImage  // either; a second image stands only beside a first
  };
  const char* name;  // "IMAGE"
  Kind kind;
  bool optional = false;  // shown in brackets
  bool repeats = false;   // stands for any number, shown with "..."
};

// A command's names in order. They read as the synopsis shows them ("IMAGE
// CONFIG|IMG", "[CONFIG] [SITE...]").
struct Operands {
  std::vector<Operand> list;
  std::string Text() const;
};
std::string operator+(const std::string& before, const Operands& operands);

// A status a command may end with and what it means there.
struct StatusMeaning {
  int status;
  const char* meaning;
};

// Where a command says more of an option than its one line in Options(),
// or names its value otherwise ("DIR" for build's --output).
struct OptionNote {
  Option flag;
  const char* value;  // nullptr: the option's own
  const char* help;   // nullptr: the option's own
};

struct Command {
  const char* name;
  const char* synopsis;
  const char* summary;
  unsigned options;
  Operands operands;
  int (*run)(const Args& args);
  const char* description;  // one line for the list of commands
  const char* examples;     // command lines as a user types them, each ending in "\n"
  std::vector<StatusMeaning> statuses;
  std::vector<OptionNote> notes = {};
  const char* after_options = nullptr;  // a paragraph after the options
};

const std::vector<Command>& Commands();
const Command* FindCommand(const std::string& name);

// --help, -h and /?, which old habits type; --version and -V.
bool IsHelpWord(const std::string& word);
bool IsVersionWord(const std::string& word);

// The whole program: the command named first, run on the words after it.
int RunProgram(int argc, const char* const* argv);

// Parses the words after the command's name. Prints its own error and
// returns false when they are wrong, also when a firmware image stands where
// a configuration file belongs; `help` is set for --help.
bool ParseArgs(const Command& command, int argc, const char* const* argv, Args& args, bool& help);

// The program's usage: each command with what it does and an example, and
// where to read more.
void PrintUsage(std::FILE* to);

void PrintCommandHelp(const Command& command);

// An option as a command's help shows it, its value and line as the
// command's notes have them.
struct HelpOption {
  const OptionSpec* spec;
  const char* value;
  const char* help;
};
std::vector<HelpOption> HelpOptions(const Command& command);
// The help's "options:" and "exit status:" blocks, from the tables.
std::string CommandDetails(const Command& command);
int RunHelp(const Args& args);
// The version, the copyright and the licence.
void PrintVersion();

}  // namespace pergolt_tool

#endif  // PERGOLT_PERGOLT_TOOL_CLI_H_
