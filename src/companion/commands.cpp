/*
 * Holds the one table that ties each command word to its help text, its accepted options, its
 * number of file names and the function that runs it. The caller picks an entry by name, ParseArgs
 * checks the words against that entry, and run then gets the filled Args and returns the command's
 * exit status.
 */
#include "companion/commands.h"

namespace companion {

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"show", "show IMAGE [--json] [--reveal-secrets]",
       "Lists the 51 fields of an image in block order: key, kind and value, and notes\n"
       "what the image holds that no configuration file could have put there.",
       "options:\n"
       "  --json            one JSON document instead of the listing\n"
       "  --reveal-secrets  show SysopPassword instead of asterisks\n\n"
       "exit status: 0 listed, 2 the image cannot be read or is no TALVEN 1.9 image,\n"
       "64 wrong command line.\n",
       kJson | kRevealSecrets, 1, RunShow},
      {"export", "export IMAGE [-o FILE]",
       "Writes a configuration file that sets all 51 keys to what the image holds, so that\n"
       "pergolt brings the same fields back. Fields that the file format cannot express\n"
       "exactly are written as closely as possible and named on the error stream. The\n"
       "export carries the sysop password.",
       "options:\n"
       "  -o FILE, --output FILE  write to FILE, readable by its owner alone\n\n"
       "exit status: 0 exact, 1 written with fields that will not come back exactly,\n"
       "2 the image cannot be read, 64 wrong command line, 73 FILE cannot be written.\n",
       kOutputFile, 1, RunExport},
      {"diff", "diff IMAGE CONFIG [--json] [--reveal-secrets]",
       "Shows what pergolt would change in IMAGE with CONFIG, as 'Key: old -> new', and\n"
       "what it would report. Runs the same merge in memory; the image is only read.",
       "options:\n"
       "  --json            one JSON document instead of the listing\n"
       "  --reveal-secrets  show SysopPassword instead of asterisks\n\n"
       "exit status: 0 nothing would change, 1 fields would change, 2 an error (the image\n"
       "cannot be read, CONFIG is missing, or a path value holds no callsign, so that\n"
       "pergolt would stop and write nothing), 64 wrong command line.\n",
       kJson | kRevealSecrets, 2, RunDiff},
      {"apply", "apply IMAGE CONFIG [--backup]",
       "Does what 'pergolt IMAGE CONFIG' does, with the same steps and results, but takes\n"
       "any file names (absolute paths too; '--' ends the options) and reports on the\n"
       "error stream.",
       "options:\n"
       "  --backup  first copy the whole image to IMAGE.bak; refuse, writing nothing, if\n"
       "            that file exists\n\n"
       "exit status: as pergolt: 0 done, 255 a file is missing, 1 no TALVEN 1.9 image,\n"
       "2 the image cannot be read, 3 a path value holds no callsign, 4 the image cannot\n"
       "be written (it is left as it was); 64 wrong command line, 73 the backup cannot\n"
       "be made.\n",
       kBackup, 2, RunApply},
      {"check", "check CONFIG",
       "Reports what pergolt will really do with CONFIG where that is not what the file\n"
       "seems to say: unknown or repeated keys, values that are cut, refused or wrapped,\n"
       "comments that hide keys. One diagnostic a line, FILE:LINE: error|warning|note: ...",
       "exit status: 0 clean (notes at most), 1 warnings, 2 errors (a value that would\n"
       "stop pergolt, or CONFIG cannot be found or read), 64 wrong command line.\n",
       0, 1, RunCheck},
  };
  // The table is static and built on the first call, so references and pointers to its entries
  // stay valid until the program exits.
  return commands;
}

}  // namespace companion
