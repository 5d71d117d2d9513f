#include "pergolt_tool/cli.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ascii/nearest.h"
#include "image/image_file.h"
#include "pergolt_tool/key_list.h"
#include "pergolt_tool/load_image.h"
#include "pergolt_tool/output.h"

namespace pergolt_tool {
namespace {

struct Operands {
  std::vector<std::string> names;  // as the table writes them, brackets off
  std::size_t required = 0;
  bool repeats = false;  // the last stands for any number
};

Operands ParseOperands(const char* text) {
  Operands operands;
  std::string word;
  bool optional = false;
  for (const char* p = text;; ++p) {
    if (*p != ' ' && *p != '\0') {
      word += *p;
      continue;
    }
    if (!word.empty()) {
      // "[A B...]": brackets around one name or several leave them out.
      if (word.front() == '[') optional = true, word.erase(0, 1);
      bool group_ends = word.back() == ']';
      if (group_ends) word.pop_back();
      if (word.size() > 3 && word.compare(word.size() - 3, 3, "...") == 0) {
        word.resize(word.size() - 3);
        operands.repeats = true;
      }
      if (!optional) ++operands.required;
      if (group_ends) optional = false;
      operands.names.push_back(word);
      word.clear();
    }
    if (*p == '\0') return operands;
  }
}

// A firmware image where a configuration file belongs would be merged as
// text; most likely the two names were given the wrong way round.
bool ConfigIsNoImage(const Command& command, const Operands& operands, const Args& args) {
  for (std::size_t i = 0; i < args.files.size(); ++i) {
    const std::string& name = operands.names[std::min(i, operands.names.size() - 1)];
    bool config = name == "CONFIG" || name == "BASE" || name == "SITE";
    // Either, and then a second image stands only beside a first one.
    bool either = name == "CONFIG|IMG";
    if (!(config || either) || !LooksLikeImage(args.files[i])) continue;
    if (either && LooksLikeImage(args.files[0])) continue;
    std::string message = args.files[i] + " looks like a firmware image, not a configuration file";
    if (i > 0 && operands.names[0] == "IMAGE" && !LooksLikeImage(args.files[0])) {
      message += ": the image comes first";
    }
    Error(message + " (usage: pergolt-tool " + command.synopsis + ")");
    return false;
  }
  return true;
}

const OptionSpec* FindOption(const Command& command, const std::string& name) {
  for (const OptionSpec& spec : Options()) {
    if (!(command.options & spec.flag)) continue;
    if (name == spec.name || (spec.short_name != nullptr && name == spec.short_name)) return &spec;
  }
  return nullptr;
}

void Set(const OptionSpec& spec, const std::string& value, Args& args) {
  switch (spec.flag) {
    case kJson:
      args.json = true;
      break;
    case kRevealSecrets:
      args.reveal_secrets = true;
      break;
    case kBackup:
      args.backup = true;
      break;
    case kQuiet:
      args.quiet = true;
      break;
    case kAsStored:
      args.as_stored = true;
      break;
    case kStrict:
      args.strict = true;
      break;
    case kOutputFile:
      args.output = value;
      break;
    case kBase:
      args.base = value;
      break;
    case kFormat:
      args.format = value;
      break;
    case kFill:
      args.fill = value;
      break;
    case kSize:
      args.size = value;
      break;
    case kChip:
      args.chip = value;
      break;
    case kMirror:
      args.mirror = true;
      break;
    case kKeepGoing:
      args.keep_going = true;
      break;
    case kForce:
      args.force = true;
      break;
    case kDryRun:
      args.dry_run = true;
      break;
    case kCsv:
      args.csv = true;
      break;
    case kAll:
      args.all = true;
      break;
    case kSites:
      args.sites = value;
      break;
  }
}

// " (did you mean 'NAME'?)" for the nearest of `names`, or nothing.
template <typename Names>
std::string DidYouMean(const std::string& typed, const Names& names) {
  ascii::NearestName nearest(typed.data(), typed.size());
  for (const char* name : names) nearest.Consider(name);
  return nearest.best() != nullptr ? std::string(" (did you mean '") + nearest.best() + "'?)" : "";
}

void SayNoCommand(const std::string& name) {
  std::vector<const char*> names;
  for (const Command& c : Commands()) names.push_back(c.name);
  names.insert(names.end(), {"--help", "--version", "-h", "-V"});
  Error("no command '" + name + "'" + DidYouMean(name, names) + "; see 'pergolt-tool --help'");
}

void SayNoOption(const Command& command, const std::string& name) {
  std::vector<const char*> names;
  for (const OptionSpec& spec : Options()) {
    if (!(command.options & spec.flag)) continue;
    names.push_back(spec.name);
    if (spec.short_name != nullptr) names.push_back(spec.short_name);
  }
  names.push_back("--help");
  Error(std::string("'") + command.name + "' has no option " + name + DidYouMean(name, names) +
        "; see 'pergolt-tool help " + command.name + "'");
}

// Each line of `lines` after `first` for the first and `rest` for the others.
void PrintLines(std::FILE* to, const char* lines, const char* first, const char* rest) {
  const char* lead = first;
  for (const char* p = lines; *p != '\0';) {
    const char* end = std::strchr(p, '\n');
    if (end == nullptr) end = p + std::strlen(p);
    std::fprintf(to, "%s%.*s\n", lead, static_cast<int>(end - p), p);
    lead = rest;
    p = *end == '\0' ? end : end + 1;
  }
}

// One option word at argv[i], which may take the next word as its value.
// False after an error message.
bool ParseOption(const Command& command, int argc, const char* const* argv, int& i, Args& args) {
  std::string word = argv[i];
  // --name=value for a long option, as getopt_long takes it.
  std::string name = word, value;
  std::size_t equals = word.find('=');
  bool inline_value = word.compare(0, 2, "--") == 0 && equals != std::string::npos;
  if (inline_value) {
    name = word.substr(0, equals);
    value = word.substr(equals + 1);
  }
  const OptionSpec* spec = FindOption(command, name);
  if (spec == nullptr) {
    SayNoOption(command, name);
    return false;
  }
  if (spec->value == nullptr && inline_value) {
    Error(name + " takes no value");
    return false;
  }
  if (spec->value != nullptr && !inline_value && i + 1 < argc) value = argv[++i];
  if (spec->value != nullptr && value.empty()) {
    bool file = std::strcmp(spec->value, "FILE") == 0;
    Error(name + (file ? std::string(" needs a file name")
                       : std::string(" needs a value: ") + spec->value));
    return false;
  }
  Set(*spec, value, args);
  return true;
}

// As many names as the command takes, and no image where a configuration
// file belongs. False after an error message.
bool CheckOperands(const Command& command, const Args& args) {
  Operands operands = ParseOperands(command.operands);
  if (args.files.size() < operands.required) {
    Error("usage: pergolt-tool " + std::string(command.synopsis));
    return false;
  }
  if (!operands.repeats && args.files.size() > operands.names.size()) {
    Error("unexpected argument '" + args.files[operands.names.size()] + "' (usage: pergolt-tool " +
          command.synopsis + ")");
    return false;
  }
  return ConfigIsNoImage(command, operands, args);
}

}  // namespace

// Only a regular file is looked into (a pipe or a terminal would be read
// from, and what was read would be gone for the command), and without its
// lock: a configuration is no image, and another program's lock on it must
// not hold us.
bool LooksLikeImage(const std::string& name) {
  return image::CarriesSignature(name.c_str()) || IsLoadFileImage(name);
}

void Error(const std::string& message) {
  std::fprintf(stderr, "%s%s\n", kErrorPrefix, message.c_str());
}

void Warning(const std::string& message) {
  std::fprintf(stderr, "%s%s\n", kWarningPrefix, message.c_str());
}

const Command* FindCommand(const std::string& name) {
  for (const Command& c : Commands()) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

bool IsHelpWord(const std::string& word) {
  return word == "--help" || word == "-h" || word == "/?";
}

bool IsVersionWord(const std::string& word) { return word == "--version" || word == "-V"; }

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: pergolt-tool COMMAND [OPTIONS] FILES\n\n"
               "Reads back, exports, previews, checks and applies the settings of %s\n"
               "firmware images.\n\n"
               "commands:\n",
               image::kFirmwareName);
  for (const Command& c : Commands()) {
    std::fprintf(to, "  %s\n      %s\n", c.synopsis, c.description);
    PrintLines(to, c.examples, "      e.g. ", "           ");
  }
  std::fprintf(to,
               "\noptions:\n"
               "  -h, --help, /?  this text\n"
               "  -V, --version   the version, the copyright and the licence\n\n"
               "Run 'pergolt-tool help COMMAND' for a command's options and exit statuses,\n"
               "'pergolt-tool help keys' for the keys of a configuration file.\n");
}

void PrintCommandHelp(const Command& command) {
  std::printf("usage: pergolt-tool %s\n\n%s\n\nexamples:\n", command.synopsis, command.summary);
  PrintLines(stdout, command.examples, "  ", "  ");
  std::printf("\n%s", command.details);
}

void PrintVersion() {
  std::printf("pergolt-tool " PERGOLT_VERSION "\n" PERGOLT_COPYRIGHT "\n" PERGOLT_LICENSE
              ": you may use, copy, change and pass it on; it comes with no warranty.\n");
}

int RunHelp(const Args& args) {
  if (args.files.empty()) {
    PrintUsage(stdout);
    return 0;
  }
  if (args.files[0] == "keys") {
    std::fputs(KeysAsText().c_str(), stdout);
    return 0;
  }
  const Command* command = FindCommand(args.files[0]);
  if (command == nullptr) {
    SayNoCommand(args.files[0]);
    return kUsageError;
  }
  PrintCommandHelp(*command);
  return 0;
}

bool ParseArgs(const Command& command, int argc, const char* const* argv, Args& args, bool& help) {
  help = false;
  bool options_ended = false;
  for (int i = 0; i < argc; ++i) {
    std::string word = argv[i];
    if (!options_ended && IsHelpWord(word)) {
      help = true;
      return true;
    }
    if (options_ended || word.size() < 2 || word[0] != '-') {
      args.files.push_back(word);
    } else if (word == "--") {
      options_ended = true;
    } else if (!ParseOption(command, argc, argv, i, args)) {
      return false;
    }
  }
  return CheckOperands(command, args);
}

int RunProgram(int argc, const char* const* argv) {
  if (argc < 2) {
    // Nothing asked for: the usage is an error message then, as for any
    // other wrong command line.
    PrintUsage(stderr);
    return kUsageError;
  }
  std::string word = argv[1];
  if (IsHelpWord(word)) {
    PrintUsage(stdout);
    return FinishStandardOutput(0);
  }
  if (IsVersionWord(word)) {
    PrintVersion();
    return FinishStandardOutput(0);
  }
  const Command* command = FindCommand(word);
  if (command == nullptr) {
    SayNoCommand(word);
    return kUsageError;
  }
  Args args;
  bool help = false;
  if (!ParseArgs(*command, argc - 2, argv + 2, args, help)) return kUsageError;
  if (help) {
    PrintCommandHelp(*command);
    return FinishStandardOutput(0);
  }
  return FinishStandardOutput(command->run(args));
}

}  // namespace pergolt_tool
