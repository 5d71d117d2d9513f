#include "pergolt_tool/cli.h"

#include <cstdio>

#include "image/image_file.h"
#include "platform/output_file.h"

namespace pergolt_tool {
namespace {

struct Operands {
  std::vector<std::string> names;  // as the table writes them, brackets off
  std::size_t required = 0;
};

Operands ParseOperands(const char* text) {
  Operands operands;
  std::string word;
  for (const char* p = text;; ++p) {
    if (*p != ' ' && *p != '\0') {
      word += *p;
      continue;
    }
    if (!word.empty()) {
      bool optional = word.front() == '[';
      if (optional) word = word.substr(1, word.size() - 2);
      if (!optional) ++operands.required;
      operands.names.push_back(word);
      word.clear();
    }
    if (*p == '\0') return operands;
  }
}

// Only a regular file is opened to look: a pipe or a terminal would be read
// from, and what was read would be gone for the command.
bool LooksLikeImage(const std::string& name) {
  return platform::KindOf(name.c_str()) == platform::EntryKind::kRegular &&
         image::CheckImageSignature(name.c_str()) == 0;
}

// A firmware image where a configuration file belongs would be merged as
// text; most likely the two names were given the wrong way round.
bool ConfigIsNoImage(const Command& command, const Operands& operands, const Args& args) {
  for (std::size_t i = 0; i < args.files.size(); ++i) {
    if (operands.names[i] != "CONFIG" || !LooksLikeImage(args.files[i])) continue;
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
    case kOutputFile:
      args.output = value;
      break;
  }
}

}  // namespace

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

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "usage: pergolt-tool COMMAND [OPTIONS] FILES\n\n"
               "Reads back, exports, previews, checks and applies the settings of %s\n"
               "firmware images.\n\n"
               "commands:\n",
               image::kFirmwareName);
  for (const Command& c : Commands()) std::fprintf(to, "  %s\n", c.synopsis);
  std::fprintf(to,
               "\noptions: --help, --version\n"
               "Run 'pergolt-tool help COMMAND' for a command's options and exit statuses.\n");
}

void PrintCommandHelp(const Command& command) {
  std::printf("usage: pergolt-tool %s\n\n%s\n\n%s", command.synopsis, command.summary,
              command.details);
}

int RunHelp(const Args& args) {
  if (args.files.empty()) {
    PrintUsage(stdout);
    return 0;
  }
  const Command* command = FindCommand(args.files[0]);
  if (command == nullptr) {
    Error("no command '" + args.files[0] + "'; see 'pergolt-tool --help'");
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
    if (options_ended || word.size() < 2 || word[0] != '-') {
      args.files.push_back(word);
      continue;
    }
    if (word == "--") {
      options_ended = true;
      continue;
    }
    if (word == "--help" || word == "-h") {
      help = true;
      return true;
    }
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
      std::string message(1, '\'');
      message += command.name;
      message += "' has no option " + name + " (see 'pergolt-tool help " + command.name + "')";
      Error(message);
      return false;
    }
    if (spec->value == nullptr && inline_value) {
      Error(name + " takes no value");
      return false;
    }
    if (spec->value != nullptr && !inline_value) {
      if (i + 1 == argc) {
        Error(name + " needs a file name");
        return false;
      }
      value = argv[++i];
    }
    if (spec->value != nullptr && value.empty()) {
      Error(name + " needs a file name");
      return false;
    }
    Set(*spec, value, args);
  }
  Operands operands = ParseOperands(command.operands);
  if (args.files.size() < operands.required) {
    Error("usage: pergolt-tool " + std::string(command.synopsis));
    return false;
  }
  if (args.files.size() > operands.names.size()) {
    Error("unexpected argument '" + args.files[operands.names.size()] + "' (usage: pergolt-tool " +
          command.synopsis + ")");
    return false;
  }
  return ConfigIsNoImage(command, operands, args);
}

}  // namespace pergolt_tool
