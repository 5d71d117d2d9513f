// Writes a manual page with its key list taken from the field table: the
// page's roff comment line `marker` becomes one entry a key, grouped. With
// --completion it writes the bash completion with the words of the
// program's tables put in: the keys, the formats and the chips.
// Run by the build, so that neither can ever name other keys, other limits
// or other values than the programs take. With --tool-page it writes
// pergolt-tool's page with the commands that take each option listed from
// the command table, and its EXIT STATUS with each command's statuses and
// their meanings as the help states them.
#include <cctype>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "chip/chip.h"
#include "image/fields.h"
#include "loadfile/load_file.h"
#include "pergolt_tool/cli.h"
#include "toolcore/key_list.h"

namespace {

bool ReadPage(const char* name, std::string& page) {
  std::FILE* in = std::fopen(name, "rb");
  if (in == nullptr) return false;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) page.append(buffer, n);
  bool read = std::ferror(in) == 0;
  return std::fclose(in) == 0 && read;
}

// Puts `words` in place of the one `marker` in `text`; false if there is
// not exactly one.
bool Replace(std::string& text, const std::string& marker, const std::string& words) {
  std::size_t at = text.find(marker);
  if (at == std::string::npos || text.find(marker, at + 1) != std::string::npos) return false;
  text.replace(at, marker.size(), words);
  return true;
}

// The option words of a command: each option's short and long name, and
// --help, which every command takes.
std::string OptionWords(const pergolt_tool::Command& command) {
  std::string words;
  for (const pergolt_tool::OptionSpec& spec : pergolt_tool::Options()) {
    if (!(command.options & spec.flag)) continue;
    if (spec.short_name != nullptr) words += std::string(spec.short_name) + " ";
    words += std::string(spec.name) + " ";
  }
  return words + "--help";
}

// The commands, each one's options, and the options that take a value, from
// the command table.
bool FillCommandLine(std::string& text) {
  std::string commands, options, valued;
  for (const pergolt_tool::Command& c : pergolt_tool::Commands()) {
    commands += std::string(commands.empty() ? "" : " ") + c.name;
    if (c.options == 0) continue;  // help completes its topics instead
    options += std::string(options.empty() ? "" : "\n    ") + c.name + ") options=\"" +
               OptionWords(c) + "\" ;;";
  }
  for (const pergolt_tool::OptionSpec& spec : pergolt_tool::Options()) {
    if (spec.value == nullptr) continue;
    if (spec.short_name != nullptr)
      valued += std::string(valued.empty() ? "" : " | ") + spec.short_name;
    valued += std::string(valued.empty() ? "" : " | ") + spec.name;
  }
  return Replace(text, "@PERGOLT_COMMANDS@", commands) &&
         Replace(text, "@PERGOLT_COMMAND_OPTIONS@", options) &&
         Replace(text, "@PERGOLT_VALUE_OPTIONS@", valued);
}

// The words that the completion offers, each list a line of it.
bool FillCompletion(std::string& text) {
  std::string keys, formats, chips;
  for (const image::Field& f : image::kFields) keys += std::string(keys.empty() ? "" : " ") + f.key;
  for (auto format :
       {loadfile::Format::kBinary, loadfile::Format::kIntelHex, loadfile::Format::kSRecord}) {
    formats += std::string(formats.empty() ? "" : " ") + loadfile::FormatName(format);
  }
  for (const chip::Chip& c : chip::kChips) chips += std::string(chips.empty() ? "" : " ") + c.name;
  return Replace(text, "@PERGOLT_KEYS@", keys) && Replace(text, "@PERGOLT_FORMATS@", formats) &&
         Replace(text, "@PERGOLT_CHIPS@", chips) && FillCommandLine(text);
}

// The commands that take an option, as the manual page's OPTIONS names them
// after each option: ".RB ( show \", \" diff )".
std::string TakenBy(const std::vector<const char*>& commands) {
  std::string line = ".RB (";
  for (std::size_t i = 0; i < commands.size(); ++i) {
    line += std::string(i == 0 ? " " : " \", \" ") + commands[i];
  }
  return line + " )\n";
}

// pergolt-tool's page: each line '.\" @takes OPTION [COMMAND...]' becomes
// the list of the commands that take OPTION (or of those named, which must
// take it); every option of the table must be listed, for every command
// that takes it. False when the page and the table disagree.
bool FillOptionLists(std::string& page) {
  const std::string marker = ".\\\" @takes ";
  std::vector<std::pair<const pergolt_tool::OptionSpec*, std::string>> listed;
  std::string out;
  std::size_t at = 0;
  while (at < page.size()) {
    std::size_t end = page.find('\n', at);
    end = end == std::string::npos ? page.size() : end + 1;
    std::string line = page.substr(at, end - at);
    at = end;
    if (line.rfind(marker, 0) != 0) {
      out += line;
      continue;
    }
    std::vector<std::string> words;
    std::string word;
    for (char c : line.substr(marker.size())) {
      if (c == ' ' || c == '\n') {
        if (!word.empty()) words.push_back(word);
        word.clear();
      } else {
        word += c;
      }
    }
    const pergolt_tool::OptionSpec* spec = nullptr;
    for (const auto& each : pergolt_tool::Options()) {
      if (!words.empty() && words[0] == each.name) spec = &each;
    }
    if (spec == nullptr) return false;
    std::vector<const char*> commands;
    for (const pergolt_tool::Command& c : pergolt_tool::Commands()) {
      bool takes = (c.options & spec->flag) != 0;
      bool named = false;
      for (std::size_t i = 1; i < words.size(); ++i) named = named || words[i] == c.name;
      if (named && !takes) return false;
      if (!(named || (words.size() == 1 && takes))) continue;
      commands.push_back(c.name);
      listed.push_back({spec, c.name});
    }
    if (commands.empty()) return false;
    out += TakenBy(commands);
  }
  for (const pergolt_tool::Command& c : pergolt_tool::Commands()) {
    for (const auto& spec : pergolt_tool::Options()) {
      if (!(c.options & spec.flag)) continue;
      bool found = false;
      for (const auto& [s, name] : listed) found = found || (s == &spec && name == c.name);
      if (!found) return false;
    }
  }
  page = out;
  return true;
}

// The words that a command's help writes in capitals for what the user
// names (its operands and the values of its options), which the page sets
// in italics and in small letters.
std::vector<std::string> NamedWords(const pergolt_tool::Command& command) {
  std::vector<std::string> words;
  for (const pergolt_tool::Operand& operand : command.operands.list) {
    // "CONFIG|IMG": each of the names it stands for.
    std::string names = operand.name;
    for (std::size_t at = 0, bar; at <= names.size(); at = bar + 1) {
      bar = names.find('|', at);
      if (bar == std::string::npos) bar = names.size();
      words.push_back(names.substr(at, bar - at));
    }
  }
  for (const pergolt_tool::OptionSpec& spec : pergolt_tool::Options()) {
    if ((command.options & spec.flag) && spec.value != nullptr) words.push_back(spec.value);
  }
  for (const pergolt_tool::OptionNote& note : command.notes) {
    if (note.value != nullptr) words.push_back(note.value);
  }
  return words;
}

// A meaning as roff text: minus signs kept from becoming hyphens, and the
// names the user gives set as the page's synopsis sets them.
std::string MeaningAsRoff(const char* meaning, const std::vector<std::string>& named) {
  std::string out;
  std::string text = meaning;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && std::isupper(static_cast<unsigned char>(text[end]))) ++end;
    if (end > at) {
      std::string word = text.substr(at, end - at);
      bool is_name = false;
      for (const std::string& n : named) is_name = is_name || n == word;
      if (is_name) {
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out += "\\fI" + word + "\\fP";
      } else {
        out += word;
      }
      at = end;
      continue;
    }
    char c = text[at++];
    if (c == '-') {
      out += "\\-";
    } else if (c == '\\') {
      out += "\\e";
    } else {
      out += c;
    }
  }
  return out;
}

// pergolt-tool's page: the one line '.\" @statuses' becomes an entry a
// command, each with its statuses and their meanings in the table's order.
bool FillStatusList(std::string& page) {
  std::string list;
  for (const pergolt_tool::Command& c : pergolt_tool::Commands()) {
    list += ".TP\n.B " + std::string(c.name) + "\n";
    std::vector<std::string> named = NamedWords(c);
    std::string line;
    for (const pergolt_tool::StatusMeaning& s : c.statuses) {
      line += (line.empty() ? "" : ";\n") + std::to_string(s.status) + " " +
              MeaningAsRoff(s.meaning, named);
    }
    list += line + ".\n";
  }
  return Replace(page, ".\\\" @statuses\n", list);
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc == 4 ? argv[1] : "";
  bool completion = mode == "--completion";
  bool tool_page = mode == "--tool-page";
  if (argc != 3 && !completion && !tool_page) {
    std::fprintf(stderr,
                 "usage: manual_keys PAGE OUTPUT\n       manual_keys --completion IN OUTPUT\n"
                 "       manual_keys --tool-page PAGE OUTPUT\n");
    return 64;
  }
  const char* in_name = argv[argc - 2];
  const char* out_name = argv[argc - 1];
  std::string page;
  if (!ReadPage(in_name, page)) {
    std::perror(in_name);
    return 66;
  }
  const std::string marker = ".\\\" The keys from the field table\n";
  bool filled = completion  ? FillCompletion(page)
                : tool_page ? FillOptionLists(page) && FillStatusList(page)
                            : Replace(page, marker, pergolt_tool::KeysAsRoff());
  if (!filled) {
    std::fprintf(stderr, "%s: not one place for each list of words\n", in_name);
    return 65;
  }
  std::FILE* out = std::fopen(out_name, "wb");
  bool written = out != nullptr && std::fwrite(page.data(), 1, page.size(), out) == page.size();
  if (out == nullptr || std::fclose(out) != 0 || !written) {
    std::perror(out_name);
    return 73;
  }
  return 0;
}
