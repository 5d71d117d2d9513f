/*
 * Turns the words after a command's name into an Args record, and checks the files a command works
 * on before it starts. ParseArgs must come first: it holds the number of file names to what the
 * command declares, so the commands can index args.files without looking. Failures are printed
 * here at once and come back as false, which leaves the exit status to the caller.
 */
#include "companion/cli.h"

#include <cstdio>
#include <cstring>

#include "image/image_file.h"
#include "platform/file.h"

namespace companion {

void Error(const std::string& message) {
  std::fprintf(stderr, "pergolt-tool: error: %s\n", message.c_str());
}

void Warning(const std::string& message) {
  std::fprintf(stderr, "pergolt-tool: warning: %s\n", message.c_str());
}

void PrintCommandHelp(const Command& command) {
  std::printf("usage: pergolt-tool %s\n\n%s\n\n%s", command.synopsis, command.summary,
              command.details);
}

bool ParseArgs(const Command& command, int argc, const char* const* argv, Args& args, bool& help) {
  help = false;
  bool options_ended = false;
  for (int i = 0; i < argc; ++i) {
    std::string word = argv[i];
    // A lone "-" is too short to be an option and counts as a file name, as does each word after
    // "--".
    if (options_ended || word.size() < 2 || word[0] != '-') {
      args.files.push_back(word);
      continue;
    }
    if (word == "--") {
      options_ended = true;
    } else if (word == "--help" || word == "-h") {
      // Returns before the files are counted, so "show --help" needs no image.
      help = true;
      return true;
    } else if (word == "--json" && (command.options & kJson)) {
      args.json = true;
    } else if (word == "--reveal-secrets" && (command.options & kRevealSecrets)) {
      args.reveal_secrets = true;
    } else if (word == "--backup" && (command.options & kBackup)) {
      args.backup = true;
    } else if ((word == "-o" || word == "--output") && (command.options & kOutputFile)) {
      if (i + 1 == argc) {
        Error(word + " needs a file name");
        return false;
      }
      // Takes the next word as it is, even one that starts with a dash.
      args.output = argv[++i];
    } else {
      std::string message(1, '\'');
      message += command.name;
      message += "' has no option " + word + " (see 'pergolt-tool help " + command.name + "')";
      Error(message);
      return false;
    }
  }
  if (args.files.size() != command.files) {
    Error("usage: pergolt-tool " + std::string(command.synopsis));
    return false;
  }
  return true;
}

bool ReadImage(const std::string& name, ConfigBlock& block) {
  if (!platform::PathExists(name.c_str())) {
    Error("cannot find image " + name);
    return false;
  }
  // Below 0 the signature could not be read; above 0 it was read and did not match.
  int signature = CheckImageSignature(name.c_str());
  if (signature < 0) {
    Error("cannot read image " + name);
    return false;
  }
  if (signature != 0) {
    Error(name + " is not a TALVEN 1.9 image: bytes 59 to 66 do not hold \"TALVEN19\"");
    return false;
  }
  if (LoadConfigBlock(name.c_str(), block) != 0) {
    Error("cannot read image " + name);
    return false;
  }
  return true;
}

bool ConfigExists(const std::string& name) {
  if (platform::PathExists(name.c_str())) return true;
  Error("cannot find configuration file " + name);
  return false;
}

}  // namespace companion
