#include "pergolt_tool/commands.h"

namespace pergolt_tool {

const std::vector<OptionSpec>& Options() {
  static const std::vector<OptionSpec> options = {
      {kJson, "--json", nullptr, nullptr},
      {kRevealSecrets, "--reveal-secrets", nullptr, nullptr},
      {kOutputFile, "--output", "-o", "FILE"},
      {kBackup, "--backup", nullptr, nullptr},
      {kQuiet, "--quiet", "-q", nullptr},
  };
  return options;
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"show", "show IMAGE [--json] [--reveal-secrets]",
       "Lists the 51 fields of an image in block order: key, kind and value, and notes\n"
       "what the image holds that no configuration file could have put there.",
       "options:\n"
       "  --json            one JSON document instead of the listing\n"
       "  --reveal-secrets  show SysopPassword instead of asterisks\n\n"
       "exit status: 0 listed, 2 the image cannot be read or is no TALVEN 1.9 image,\n"
       "64 wrong command line, 74 standard output cannot be written.\n",
       kJson | kRevealSecrets, "IMAGE", RunShow,
       "the 51 fields of an image in block order: key, kind and value",
       "pergolt-tool show my.img\npergolt-tool show --json my.img > my.json\n"},
      {"export", "export IMAGE [-o FILE]",
       "Writes a configuration file that sets all 51 keys to what the image holds, so\n"
       "that pergolt brings the same fields back. Fields that the file format cannot\n"
       "express exactly are written as closely as possible and named on the error\n"
       "stream. The export carries the sysop password.",
       "options:\n"
       "  -o FILE, --output FILE, --output=FILE\n"
       "                 write to FILE, readable and writable by its owner alone: a\n"
       "                 new file put in FILE's place once it is whole; never the\n"
       "                 image itself; '-' is standard output\n\n"
       "exit status: 0 exact, 1 written with fields that will not come back exactly,\n"
       "2 the image cannot be read, 64 wrong command line, 73 FILE cannot be written,\n"
       "74 standard output cannot be written.\n",
       kOutputFile, "IMAGE", RunExport,
       "a configuration file that sets every key to what the image holds",
       "pergolt-tool export my.img -o my.cfg\n"},
      {"diff", "diff IMAGE CONFIG [--json] [--reveal-secrets]",
       "Shows what pergolt would change in IMAGE with CONFIG, as 'Key: old -> new', and\n"
       "what it would report. Runs the same merge in memory; the image is only read.\n"
       "CONFIG '-' is standard input. It cannot foresee a write that fails: apply can\n"
       "still end with status 4.",
       "options:\n"
       "  --json            one JSON document instead of the listing\n"
       "  --reveal-secrets  show SysopPassword instead of asterisks\n\n"
       "exit status: 0 nothing would change, 1 fields would change or a short image\n"
       "would be lengthened to 1221 bytes, 2 an error (the image or CONFIG cannot be\n"
       "read, or a path value holds no callsign, so that pergolt would stop and write\n"
       "nothing), 64 wrong command line, 74 standard output cannot be written.\n",
       kJson | kRevealSecrets, "IMAGE CONFIG", RunDiff,
       "what pergolt would change in IMAGE with CONFIG; the image is only read",
       "pergolt-tool diff my.img my.cfg\n"},
      {"apply", "apply IMAGE CONFIG [--backup] [-q]",
       "Does what 'pergolt IMAGE CONFIG' does, with the same steps and results, but\n"
       "takes any file names (absolute paths too; '--' ends the options) and reports on\n"
       "the error stream. CONFIG '-' is standard input; CONFIG is read once, whole.",
       "options:\n"
       "  --backup     copy the whole image to IMAGE.bak once the files can be read and\n"
       "               the signature matches; refuse, writing nothing, if IMAGE.bak\n"
       "               exists (a link too); the backup goes again if the image is not\n"
       "               written\n"
       "  -q, --quiet  leave out the notes on text keys that CONFIG does not set\n\n"
       "exit status: as pergolt: 0 done, 255 a file is missing, 1 no TALVEN 1.9 image,\n"
       "2 the image cannot be read, 3 a path value holds no callsign, 4 the image cannot\n"
       "be written (it is left as it was); 64 wrong command line, 66 CONFIG cannot be\n"
       "read or is larger than 64 MiB (the image is left as it was), 73 the backup\n"
       "cannot be made.\n",
       kBackup | kQuiet, "IMAGE CONFIG", RunApply,
       "the run of pergolt, with any file names, reporting on the error stream",
       "pergolt-tool apply --backup my.img my.cfg\npergolt-tool apply -q my.img my.cfg\n"},
      {"check", "check CONFIG [--json] [--reveal-secrets]",
       "Reports what pergolt will really do with CONFIG where that is not what the file\n"
       "seems to say: unknown or repeated keys, values that are cut, refused or wrapped,\n"
       "comments that hide keys. One diagnostic a line:\n"
       "FILE:LINE: error|warning|note: ...\n"
       "What it says pergolt stores comes from a run of pergolt's merge. CONFIG '-' is\n"
       "standard input.",
       "options:\n"
       "  --json            one JSON document instead of the lines\n"
       "  --reveal-secrets  quote SysopPassword's value instead of asterisks\n\n"
       "exit status: 0 clean (notes at most), 1 warnings, 2 errors (a value that would\n"
       "stop pergolt, or CONFIG cannot be found or read), 64 wrong command line,\n"
       "74 standard output cannot be written.\n",
       kJson | kRevealSecrets, "CONFIG", RunCheck,
       "what pergolt will really do with CONFIG, where that is not what it seems",
       "pergolt-tool check my.cfg\n"},
      {"help", "help [COMMAND]",
       "Shows how to use pergolt-tool, or COMMAND's options and exit statuses.",
       "exit status: 0 shown, 64 no such command, or more than one named.\n", 0, "[COMMAND]",
       RunHelp, "how to use pergolt-tool, or one of its commands", "pergolt-tool help apply\n"},
  };
  return commands;
}

}  // namespace pergolt_tool
