/*
 * Runs the program from its argument words to an exit status, and writes the help from the same
 * command and option tables that drive the parsing. RunProgram answers help and version words
 * itself, finds the command by the first word and gives the rest to ParseArgs, which fills an Args
 * option by option and then has CheckOperands judge the file names. The command runs only once all
 * of that has passed. The first error ends the parsing; its message is printed where it is found,
 * and callers just pass the failure on as kUsageError.
 */
#include "pergolt_tool/cli.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ascii/nearest.h"
#include "image/image_file.h"
#include "toolcore/key_list.h"
#include "toolcore/load_image.h"
#include "toolcore/output.h"

namespace pergolt_tool {
namespace {

// A firmware image where a configuration file belongs would be merged as
// text; most likely the two names were given the wrong way round.
bool ConfigIsNoImage(const Command& command, const Args& args) {
  const std::vector<Operand>& operands = command.operands.list;
  for (std::size_t i = 0; i < args.files.size(); ++i) {
    // Names beyond the table take the last operand's kind, so a repeating operand covers them:
    // with two operands, files 1 and 2 both use operands[1]. The subtraction needs a non-empty
    // list; CheckOperands has by then refused any file for a command without operands.
    Operand::Kind kind = operands[std::min(i, operands.size() - 1)].kind;
    bool either = kind == Operand::kConfigurationOrImage;
    if (!(kind == Operand::kConfiguration || either) || !LooksLikeImage(args.files[i])) continue;
    // An image in an either-or place passes only when the first file is an image too: `diff ex.img
    // ex.img` goes on, `diff ex.cfg ex.img` falls through to the error.
    if (either && LooksLikeImage(args.files[0])) continue;
    std::string message = args.files[i] + " looks like a firmware image, not a configuration file";
    if (i > 0 && operands[0].kind == Operand::kImage && !LooksLikeImage(args.files[0])) {
      message += ": the image comes first";
    }
    Error(message + " (usage: pergolt-tool " + command.synopsis + ")");
    return false;
  }
  return true;
}

const OptionSpec* FindOption(const Command& command, const std::string& name) {
  for (const OptionSpec& spec : Options()) {
    // An option that exists but is not in this command's mask counts as unknown, so `show
    // --backup` gets the same answer as a misspelt word.
    if (!(command.options & spec.flag)) continue;
    if (name == spec.name || (spec.short_name != nullptr && name == spec.short_name)) return &spec;
  }
  return nullptr;
}

void Set(const OptionSpec& spec, const std::string& value, Args& args) {
  // An option given twice simply overwrites its field: after `-o a -o b` the output is b.
  if (spec.on != nullptr) args.*spec.on = true;
  if (spec.to != nullptr) args.*spec.to = value;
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
  // These are no commands but are valid as a first word, so they must be candidates too:
  // '--verison' is answered with '--version'.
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
  // --help is not in the option table, so it has to be added by hand to be suggested.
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
    // Steps over the line end but stays on the terminator, which ends the loop. A final "\n"
    // therefore gives no empty last line.
    p = *end == '\0' ? end : end + 1;
  }
}

// `text` filled into lines of at most kHelpWidth columns, the first after
// `first`, the others after `rest`, each with its line end.
constexpr std::size_t kHelpWidth = 80;
std::string Fill(const std::string& text, const std::string& first, const std::string& rest) {
  std::string out, line = first;
  // Tells a line that holds only its lead from one with words; the lead may be long itself, so the
  // line's size cannot tell.
  bool empty = true;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    // The 1 is the blank before the word: after 74 columns a word of 5 makes 80 and stays, one of
    // 6 starts a new line. A word too long for any line is not split; it stands alone after the
    // lead and runs over.
    if (!empty && line.size() + 1 + word.size() > kHelpWidth) {
      out += line + "\n";
      line = rest;
      empty = true;
    }
    line += (empty ? "" : " ") + word;
    empty = false;
  }
  return out + line + "\n";
}

// "-o FILE, --output FILE" as the help names an option.
std::string Heading(const HelpOption& option) {
  const OptionSpec& spec = *option.spec;
  std::string value = option.value != nullptr ? std::string(" ") + option.value : "";
  std::string heading = spec.short_name != nullptr ? spec.short_name + value + ", " : "";
  return heading + spec.name + value;
}

// Beyond this a heading stands on a line of its own and leaves the column to
// the others.
constexpr std::size_t kLongestHeadingBeside = 18;

std::string OptionLines(const Command& command) {
  std::vector<HelpOption> options = HelpOptions(command);
  if (options.empty()) return "";
  std::size_t column = 0;
  for (const HelpOption& option : options) {
    std::size_t size = Heading(option).size();
    // Long headings do not widen the column: "-o FILE, --output FILE" has 22 characters and is
    // passed over, while "--reveal-secrets" with 16 gives a column of 20.
    if (size <= kLongestHeadingBeside) column = std::max(column, size);
  }
  column += 4;  // two blanks before the heading, two after
  std::string lines = "options:\n";
  for (const HelpOption& option : options) {
    std::string heading = "  " + Heading(option);
    // The heading already has its two leading blanks here. One of 19 characters or more needs at
    // least 23 columns, and the column is at most 22, so each long heading gets its own line and
    // its help starts below, at the column.
    if (heading.size() + 2 > column) {
      lines += heading + "\n";
      heading.clear();
    }
    heading.resize(column, ' ');
    lines += Fill(option.help, heading, std::string(column, ' '));
  }
  // One example is enough, so the first option with a value supplies it; a command with switches
  // only gets no such sentence.
  for (const HelpOption& option : options) {
    if (option.value == nullptr) continue;
    lines += Fill(std::string("A value may also follow its option after '=', as in ") +
                      option.spec->name + "=" + option.value + ".",
                  "  ", "  ");
    break;
  }
  return lines + "\n";
}

// One option word at argv[i], which may take the next word as its value.
// False after an error message.
bool ParseOption(const Command& command, int argc, const char* const* argv, int& i, Args& args) {
  std::string word = argv[i];
  // --name=value for a long option, as getopt_long takes it.
  std::string name = word, value;
  std::size_t equals = word.find('=');
  // Only "--" words are split, and at their first '=': "--output==e.cfg" gives the value "=e.cfg",
  // while "-o=x" is looked up whole and not found.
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
  // The next word is the value whatever it looks like, so `-o --json` names a file. Advancing `i`,
  // which is ParseArgs's own index, keeps that word from being parsed again.
  if (spec->value != nullptr && !inline_value && i + 1 < argc) value = argv[++i];
  // Catches three forms at once: no word after the option, `--output=`, and an empty word as in
  // `-o ""`.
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
  const std::vector<Operand>& operands = command.operands.list;
  std::size_t required = 0;
  for (const Operand& operand : operands) required += operand.optional ? 0 : 1;
  if (args.files.size() < required) {
    Error("usage: pergolt-tool " + std::string(command.synopsis));
    return false;
  }
  bool repeats = !operands.empty() && operands.back().repeats;
  if (!repeats && args.files.size() > operands.size()) {
    Error("unexpected argument '" + args.files[operands.size()] + "' (usage: pergolt-tool " +
          command.synopsis + ")");
    return false;
  }
  // Comes last because the check indexes the operand table and relies on the number of files being
  // right.
  return ConfigIsNoImage(command, args);
}

}  // namespace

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

std::string CommandDetails(const Command& command) {
  std::string details = OptionLines(command);
  if (command.after_options != nullptr) details += Fill(command.after_options, "", "") + "\n";
  std::string statuses;
  for (const StatusMeaning& s : command.statuses) {
    statuses += (statuses.empty() ? "" : ", ") + std::to_string(s.status) + " " + s.meaning;
  }
  return details + Fill(statuses + ".", "exit status: ", "");
}

std::string Operands::Text() const {
  std::string text;
  for (const Operand& operand : list) {
    if (!text.empty()) text += ' ';
    text += operand.optional ? "[" : "";
    text += operand.name;
    text += operand.repeats ? "..." : "";
    text += operand.optional ? "]" : "";
  }
  return text;
}

std::string operator+(const std::string& before, const Operands& operands) {
  return before + operands.Text();
}

std::vector<HelpOption> HelpOptions(const Command& command) {
  std::vector<HelpOption> shown;
  for (const OptionSpec& spec : Options()) {
    if (!(command.options & spec.flag)) continue;
    HelpOption option{&spec, spec.value, spec.help};
    // A note replaces the value and the help separately, and a null field leaves the table's own.
    // The order stays that of Options(), not of the notes.
    for (const OptionNote& note : command.notes) {
      if (note.flag != spec.flag) continue;
      if (note.value != nullptr) option.value = note.value;
      if (note.help != nullptr) option.help = note.help;
    }
    shown.push_back(option);
  }
  return shown;
}

void PrintCommandHelp(const Command& command) {
  std::printf("usage: pergolt-tool %s\n\n%s\n\nexamples:\n", command.synopsis, command.summary);
  PrintLines(stdout, command.examples, "  ", "  ");
  std::fputs(CommandDetails(command).c_str(), stdout);
}

void PrintVersion() {
  // The macros are joined into the format string, so they must be string literals without a '%'.
  std::printf("pergolt-tool " PERGOLT_VERSION "\n" PERGOLT_COPYRIGHT "\n" PERGOLT_LICENSE
              ": you may use, copy, change and pass it on; it comes with no warranty.\n");
}

int RunHelp(const Args& args) {
  if (args.files.empty()) {
    PrintUsage(stdout);
    return kClean;
  }
  if (args.files[0] == "keys") {
    std::fputs(KeysAsText().c_str(), stdout);
    return kClean;
  }
  const Command* command = FindCommand(args.files[0]);
  if (command == nullptr) {
    SayNoCommand(args.files[0]);
    return kUsageError;
  }
  PrintCommandHelp(*command);
  return kClean;
}

bool ParseArgs(const Command& command, int argc, const char* const* argv, Args& args, bool& help) {
  help = false;
  bool options_ended = false;
  for (int i = 0; i < argc; ++i) {
    std::string word = argv[i];
    // Tested before anything else, since "/?" has no dash and would pass for a file name. It
    // returns before CheckOperands, so `show -h` works without an image; a wrong option earlier in
    // the line still fails first, and after "--" the word is a file name.
    if (!options_ended && IsHelpWord(word)) {
      help = true;
      return true;
    }
    // A lone "-" and an empty word are too short to be options and count as file names.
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
    return FinishStandardOutput(kClean);
  }
  if (IsVersionWord(word)) {
    PrintVersion();
    return FinishStandardOutput(kClean);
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
    return FinishStandardOutput(kClean);
  }
  return FinishStandardOutput(command->run(args));
}

}  // namespace pergolt_tool
