#include "pergolt_tool/commands.h"

namespace pergolt_tool {

const std::vector<OptionSpec>& Options() {
  static const std::vector<OptionSpec> options = {
      {kJson, "--json", nullptr, nullptr},
      {kRevealSecrets, "--reveal-secrets", nullptr, nullptr},
      {kOutputFile, "--output", "-o", "FILE"},
      {kBackup, "--backup", nullptr, nullptr},
      {kQuiet, "--quiet", "-q", nullptr},
      {kBase, "--base", nullptr, "ADDR"},
      {kFormat, "--format", nullptr, "FORMAT"},
      {kFill, "--fill", nullptr, "BYTE"},
      {kSize, "--size", nullptr, "N"},
      {kKeepGoing, "--keep-going", "-k", nullptr},
      {kForce, "--force", nullptr, nullptr},
      {kDryRun, "--dry-run", "-n", nullptr},
      {kSites, "--sites", "-t", "FILE"},
      {kCsv, "--csv", nullptr, nullptr},
      {kAll, "--all", nullptr, nullptr},
      {kChip, "--chip", nullptr, "NAME"},
      {kMirror, "--mirror", nullptr, nullptr},
      {kAsStored, "--as-stored", nullptr, nullptr},
      {kStrict, "--strict", nullptr, nullptr},
  };
  return options;
}

const std::vector<Command>& Commands() {
  static const std::vector<Command> commands = {
      {"show", "show IMAGE [--json] [--reveal-secrets] [--base A]",
       "Lists the 51 fields of an image in block order: key, kind and value, and notes\n"
       "what the image holds that no configuration file could have put there. IMAGE\n"
       "is binary, or a load file (Intel HEX, S-records): the first line and the JSON\n"
       "say which, and its base address.",
       "options:\n"
       "  --json            one JSON document instead of the listing\n"
       "  --reveal-secrets  show SysopPassword instead of asterisks\n"
       "  --base A          a load file's address of the image's first byte (decimal,\n"
       "                    or hex after 0x); by default its lowest address with data\n\n"
       "exit status: 0 listed, 2 the image cannot be read or is no TALVEN 1.9 image,\n"
       "64 wrong command line, 74 standard output cannot be written.\n",
       kJson | kRevealSecrets | kBase, "IMAGE", RunShow,
       "the 51 fields of an image in block order: key, kind and value",
       "pergolt-tool show my.img\npergolt-tool show --json my.img > my.json\n"},
      {"export", "export IMAGE [-o FILE] [--base A]",
       "Writes a configuration file that sets all 51 keys to what the image holds, so\n"
       "that pergolt brings the same fields back. Fields that the file format cannot\n"
       "express exactly are written as closely as possible and named on the error\n"
       "stream. The export carries the sysop password.",
       "options:\n"
       "  -o FILE, --output FILE, --output=FILE\n"
       "                 write to FILE, readable and writable by its owner alone: a\n"
       "                 new file put in FILE's place once it is whole; never the\n"
       "                 image itself; '-' is standard output\n"
       "  --base A       a load file's address of the image's first byte (decimal, or\n"
       "                 hex after 0x); by default its lowest address with data\n\n"
       "exit status: 0 exact, 1 written with fields that will not come back exactly,\n"
       "2 the image cannot be read, 64 wrong command line, 73 FILE cannot be written,\n"
       "74 standard output cannot be written.\n",
       kOutputFile | kBase, "IMAGE", RunExport,
       "a configuration file that sets every key to what the image holds",
       "pergolt-tool export my.img -o my.cfg\n"},
      {"diff", "diff IMAGE CONFIG|IMG [--json] [--reveal-secrets] [--base A]",
       "Shows what pergolt would change in IMAGE with CONFIG, as 'Key: old -> new', and\n"
       "what it would report, after check's warnings on CONFIG on the error stream.\n"
       "Runs the same merge in memory; the image is only read.\n"
       "CONFIG '-' is standard input. It cannot foresee a write that fails: apply can\n"
       "still end with status 4.\n"
       "With a second image, IMG, instead of CONFIG, compares the two: each field that\n"
       "differs, then how many bytes outside the block differ and where the first is,\n"
       "the lengths if they differ, and the SHA-256 of each image.",
       "options:\n"
       "  --json            one JSON document instead of the listing\n"
       "  --reveal-secrets  show SysopPassword instead of asterisks\n"
       "  --base A          a load file's address of the image's first byte (decimal,\n"
       "                    or hex after 0x); by default its lowest address with data\n\n"
       "exit status: 0 nothing would change (two images: they are identical), 1 fields\n"
       "would change or a short image would be lengthened to 1221 bytes (two images:\n"
       "they differ), 2 an error (an image or CONFIG cannot be read, or a path value\n"
       "holds no callsign, so that pergolt would stop and write nothing), 64 wrong\n"
       "command line, 74 standard output cannot be written.\n",
       kJson | kRevealSecrets | kBase, "IMAGE CONFIG|IMG", RunDiffCommand,
       "what pergolt would change in IMAGE with CONFIG, or how two images differ",
       "pergolt-tool diff my.img site.cfg\npergolt-tool diff built.img readback.img  # two "
       "images\n"},
      {"apply", "apply IMAGE CONFIG [--backup] [-q] [--strict] [--base A]",
       "Does what 'pergolt IMAGE CONFIG' does, with the same steps and results, but\n"
       "takes any file names (absolute paths too; '--' ends the options) and reports on\n"
       "the error stream. CONFIG '-' is standard input; CONFIG is read once, whole.\n"
       "Before the run it gives check's warnings on CONFIG: an unknown key, a value\n"
       "that pergolt stores as something else, a line that a comment swallows.\n"
       "An Intel HEX or S-record IMAGE stays one: a new file with only the records of\n"
       "the block's changed bytes written anew replaces it whole, never a mix.",
       "options:\n"
       "  --backup     copy the whole image to IMAGE.bak once the files can be read and\n"
       "               the signature matches; refuse, writing nothing, if IMAGE.bak\n"
       "               exists (a link too); the backup goes again if the image is not\n"
       "               written\n"
       "  -q, --quiet  leave out the notes on text keys that CONFIG does not set; the\n"
       "               warnings stay\n"
       "  --strict     write nothing, and end with 65, when check warns of CONFIG or\n"
       "               finds an error in it\n"
       "  --base A     a load file's address of the image's first byte (decimal, or\n"
       "               hex after 0x); by default its lowest address with data\n\n"
       "exit status: as pergolt: 0 done, 255 a file is missing, 1 no TALVEN 1.9 image,\n"
       "2 the image cannot be read, 3 a path value holds no callsign, 4 the image cannot\n"
       "be written (it is left as it was); 64 wrong command line, 65 --strict and check\n"
       "warns (nothing written), 66 CONFIG cannot be read or is larger than 64 MiB (the\n"
       "image is left as it was), 73 the backup cannot be made.\n",
       kBackup | kQuiet | kStrict | kBase, "IMAGE CONFIG", RunApply,
       "the run of pergolt, with any file names, reporting on the error stream",
       "pergolt-tool apply --backup my.img site.cfg\npergolt-tool apply -q my.img site.cfg\n"},
      {"check", "check [CONFIG] [SITE...] [-t T] [--json] [-q]\n        [--reveal-secrets]",
       "Reports what pergolt will really do with CONFIG where that is not what the file\n"
       "seems to say: unknown or repeated keys, values that are cut, refused or wrapped,\n"
       "comments that hide keys. One diagnostic a line:\n"
       "FILE:LINE: error|warning|note: ...\n"
       "What it says pergolt stores comes from a run of pergolt's merge. CONFIG '-' is\n"
       "standard input.\n"
       "With site files after it, CONFIG is the base of a network and each SITE a\n"
       "site: besides what it says of each file, two sites with the same callsign and\n"
       "SSID, two of one name and a name that makes no file name here or on Windows\n"
       "are errors; a site that sets no callsign and beacons of two sites with the\n"
       "same interval and offset are warnings. A field that no file sets is not known\n"
       "without the master image: build checks those too. With -t T the sites are the\n"
       "rows of a table, checked as build checks it, and CONFIG, if given, is their\n"
       "base.",
       "options:\n"
       "  -t T, --sites T   the sites as a table (CSV) instead of site files\n"
       "  --json            one JSON document instead of the lines\n"
       "  --reveal-secrets  quote SysopPassword's value instead of asterisks\n"
       "  -q, --quiet       leave out the notes on text keys that no file sets\n\n"
       "exit status: 0 clean (notes at most), 1 warnings, 2 errors (a value that would\n"
       "stop pergolt, two sites with one callsign or one name, a site's name that makes\n"
       "no file, a cell that build refuses, or a file cannot be found or read), 64 wrong\n"
       "command line, 74 standard output cannot be written.\n",
       kJson | kRevealSecrets | kQuiet | kSites, "[CONFIG] [SITE...]", RunCheckCommand,
       "what pergolt will really do with CONFIG, where that is not what it seems",
       "pergolt-tool check site.cfg\npergolt-tool check base.cfg site.cfg  # a base and a site\n"},
      {"build",
       "build MASTER [CONFIG...] -o DIR [-t T -k -n --force --json]\n"
       "        [--format F] [--base A]",
       "Builds one image a site: CONFIG... is a base and its site files (BASE SITE...),\n"
       "or -t T names a table of sites, with at most a base as CONFIG. Each image,\n"
       "DIR/SITE.img, is named after its site's file (sites/hilltop.cfg gives\n"
       "DIR/hilltop.img) or the first cell of its row, and holds byte for byte what\n"
       "'cp MASTER x; pergolt x BASE; pergolt x SITE' leaves in x, each file read on its\n"
       "own. A MASTER in Intel HEX or S-records gives images in its format (SITE.hex,\n"
       "SITE.s19, .s28, .s37), each with only the records of the block's changed bytes\n"
       "written anew; --format asks for another. Every site is computed and checked\n"
       "in memory first, with the checks of 'check BASE SITE...' and those that need\n"
       "the master; if any site fails, nothing is written. Prints, for each site, the\n"
       "keys that differ from the master and from the base; errors and warnings go to\n"
       "the error stream.\n"
       "The table: a header row, then a row a site; the first column names the site,\n"
       "the others are keys, named as in a configuration file. A cell is the value byte\n"
       "for byte; a blank cell leaves the key to the base, a quoted empty cell (\"\") sets\n"
       "the empty value. A cell that pergolt would not read as written (a line break,\n"
       "blanks before it, a comment in it, too long) is an error.",
       "options:\n"
       "  -o DIR, --output DIR  where the images go; made if it is missing\n"
       "  -t T, --sites T       the sites as a table (CSV) instead of site files\n"
       "  -k, --keep-going      write the sites that can be built and name the others\n"
       "  --force               replace images that exist already (never an input)\n"
       "  -n, --dry-run         compute, check and report, write nothing\n"
       "  --json                the report as one JSON document\n"
       "  --format F            the images as bin, ihex or srec\n"
       "  --base A              a load file MASTER's address of the image's first byte\n"
       "                        (decimal, or hex after 0x); by default its lowest\n"
       "                        address with data\n\n"
       "Each image is a new file, readable by its owner alone, that appears whole.\n\n"
       "exit status: 0 built, 2 a site fails (a value that stops pergolt, two sites with\n"
       "one callsign or one name, a file that cannot be read, an image that exists\n"
       "already) or MASTER is no image: nothing written, or with --keep-going only the\n"
       "others; 64 wrong command line, 73 an image cannot be written, 74 standard output\n"
       "cannot be written.\n",
       kOutputFile | kSites | kKeepGoing | kForce | kDryRun | kJson | kFormat | kBase,
       "MASTER [CONFIG...]", RunBuild,
       "an image a site from a master, a base and site files or a table",
       "pergolt-tool build master.img base.cfg site.cfg -o images\n"},
      {"table",
       "table IMAGE... [--csv|--json] [--all] [--reveal-secrets]\n"
       "        [--base A]",
       "Shows the keys of several images side by side, a column an image: by default\n"
       "only the keys in which they differ (all 51 for one image). The CSV is a table\n"
       "that 'build -t' reads: a value exactly as export writes it, \"\" for an empty\n"
       "one. Where a cell will not give its image's field back (a cell that build\n"
       "refuses, a value that the merge reads otherwise) it warns, as export does, for\n"
       "each image and key. Built on the same master with the same base, the table\n"
       "gives back every image it did not warn of: the bytes that no value decides,\n"
       "after a path's end or a text's terminator, come from the master and the base.",
       "options:\n"
       "  --csv             the table as comma-separated values, a row an image\n"
       "  --json            one JSON document\n"
       "  --all             all 51 keys\n"
       "  --reveal-secrets  show SysopPassword; without it the CSV leaves it out\n"
       "  --base A          load files' address of the image's first byte (decimal,\n"
       "                    or hex after 0x); by default each one's lowest address\n"
       "                    with data\n\n"
       "exit status: 0 shown, 1 a CSV with fields that will not come back exactly\n"
       "(named on the error stream), 2 an image cannot be read, 64 wrong command line,\n"
       "74 standard output cannot be written.\n",
       kCsv | kJson | kAll | kRevealSecrets | kBase, "IMAGE...", RunTable,
       "the keys of several images side by side, or as a table for build",
       "pergolt-tool table images/*.img\n"
       "pergolt-tool table --csv --all --reveal-secrets *.img > sites.csv\n"},
      {"get", "get IMAGE KEY... [--json] [--reveal-secrets] [--base A]",
       "Prints the value of each KEY, one a line, as a configuration file would write\n"
       "it; bytes that are not printable ASCII as \\xNN, a backslash doubled. Keys are\n"
       "named as in a configuration file.",
       "options:\n"
       "  --json            one JSON document\n"
       "  --reveal-secrets  show SysopPassword instead of asterisks\n"
       "  --base A          a load file's address of the image's first byte (decimal,\n"
       "                    or hex after 0x); by default its lowest address with data\n\n"
       "exit status: 0 shown, 2 the image cannot be read, 64 wrong command line or no\n"
       "such key, 74 standard output cannot be written.\n",
       kJson | kRevealSecrets | kBase, "IMAGE KEY...", RunGet,
       "the values of some keys of an image",
       "pergolt-tool get built.img DigipeaterCallsign TxDelay\n"},
      {"set",
       "set IMAGE KEY=VALUE... [--backup] [--reveal-secrets]\n"
       "        [--as-stored] [--base A]",
       "Sets each KEY to VALUE through pergolt's steps, as apply does with a\n"
       "configuration of one 'KEY = VALUE' line each, and prints what changed as diff\n"
       "prints it. A value that pergolt would not take as written (a line break,\n"
       "blanks before it, a comment in it, too long) is refused and nothing is written;\n"
       "so is one that pergolt would store as something else (TxDelay=300 as 44, an\n"
       "SSID above 15), with what it would store, unless --as-stored.\n"
       "An Intel HEX or S-record IMAGE is written back as apply writes it.",
       "options:\n"
       "  --backup          copy the image to IMAGE.bak first, as apply does\n"
       "  --reveal-secrets  show SysopPassword's change instead of asterisks\n"
       "  --as-stored       store a value that pergolt stores as something else as\n"
       "                    pergolt stores it, with a warning that says what\n"
       "  --base A          a load file's address of the image's first byte (decimal,\n"
       "                    or hex after 0x); by default its lowest address with data\n\n"
       "exit status: as apply: 0 done, 255 the image is missing, 1 no TALVEN 1.9 image,\n"
       "2 the image cannot be read, 3 a path value holds no callsign, 4 the image cannot\n"
       "be written (it is left as it was); 64 wrong command line, no such key or a\n"
       "value refused, 73 the backup cannot be made.\n",
       kBackup | kRevealSecrets | kAsStored | kBase, "IMAGE KEY=VALUE...", RunSet,
       "some keys of an image set through pergolt's steps, the change shown",
       "pergolt-tool set my.img TxDelay=40 \"InfoText=Hilltop digi\"\n"},
      {"convert",
       "convert IN OUT [--format F] [--base A] [--fill B]\n"
       "        [--size N|--chip NAME [--mirror]]",
       "Writes the image IN to OUT as binary, Intel HEX or S-records. IN's format comes\n"
       "from its content, OUT's from --format or its name (.bin .img .rom; .hex .ihx;\n"
       ".s19 .s28 .s37 .srec .mot). A load file's image begins at its lowest address,\n"
       "a binary's at address 0, unless --base says otherwise. For an EPROM of 32 KiB\n"
       "(a 27C256): --size 32K --fill 0xFF. Address width and record length follow\n"
       "the size; a load file keeps its record length and start address, and in its\n"
       "own format an address width that is wider.",
       "options:\n"
       "  --format F  bin, ihex or srec\n"
       "  --base A    the address of the image's first byte (decimal, or hex after 0x)\n"
       "  --fill B    the byte for addresses IN holds none for (default 0xFF); a load\n"
       "              file is then written without holes\n"
       "  --size N    the image's size from the base (32768, 0x8000, 32K): data beyond\n"
       "              it is an error, a shorter image is filled up\n"
       "  --chip NAME the size of that chip (2716 to 27C080, with or without the C);\n"
       "              an image larger than the chip is an error\n"
       "  --mirror    with --chip: the image again and again to the chip's end instead\n"
       "              of the fill; its length must go a whole number of times into the\n"
       "              chip's\n\n"
       "exit status: 0 written, 2 IN cannot be read, is a broken load file or does not\n"
       "fit, 64 wrong command line, 73 OUT cannot be written.\n",
       kFormat | kBase | kFill | kSize | kChip | kMirror, "IN OUT", RunConvert,
       "an image between binary, Intel HEX and S-records, for an EPROM's size",
       "pergolt-tool convert my.img my.hex --base 0x8000 --size 32K\n"
       "pergolt-tool convert my.img my.s19\n"},
      {"sheet",
       "sheet IMAGE... [--chip NAME] [--fill B|--mirror]\n"
       "        [--csv|--json] [--base A]",
       "The burn sheet: for each image (a folder stands for the images in it) the chip\n"
       "it goes on, the smallest of 2716, 2732, 2764, 27128, 27256, 27512, 27C010,\n"
       "27C020, 27C040 and 27C080 that holds it unless --chip names one; the image's\n"
       "length and the rest of the chip, filled or the image repeated; the 16-bit sum\n"
       "of all the chip's bytes as programmers show it, and the same sum without the\n"
       "settings block, which every site built from one master shares; the SHA-256 of\n"
       "the chip's bytes, the site's callsign and a label to write on the chip. The\n"
       "sum adds the bytes and drops the carry out of 16 bits; a sum of 16-bit words\n"
       "is another number.",
       "options:\n"
       "  --chip NAME  the chip: 2716 to 27C080, with or without the C, in any case\n"
       "  --fill B     the byte after the image (decimal, or hex after 0x; default\n"
       "               0xFF, what an erased chip holds)\n"
       "  --mirror     the image again and again to the chip's end; its length must go\n"
       "               a whole number of times into the chip's\n"
       "  --csv        a table, a row an image, the sums as four hex digits\n"
       "  --json       an array of objects, the sums as numbers\n"
       "  --base A     load files' address of the image's first byte (decimal, or hex\n"
       "               after 0x); by default each one's lowest address with data\n\n"
       "exit status: 0 shown, 2 an image cannot be read or does not fit the chip,\n"
       "64 wrong command line, 74 standard output cannot be written.\n",
       kChip | kFill | kMirror | kCsv | kJson | kBase, "IMAGE...", RunSheet,
       "the chip, sum and label of each image, for burning",
       "pergolt-tool sheet images\npergolt-tool sheet --chip 27C256 --mirror built.img\n"},
      {"verify", "verify DUMP IMAGE... [--json] [--reveal-secrets] [--base A]",
       "Holds a chip read back in a programmer, DUMP (binary or a load file, of the\n"
       "chip's size or the image's), against the images it could hold: one, several,\n"
       "or a folder, which stands for the images in it. The rest of the chip after an\n"
       "image is read as a fill byte or as the image repeated, whichever it matches\n"
       "better. It names the image the chip holds, or the nearest (fewest bytes\n"
       "differ), and gives a verdict: identical; blank (every byte 0xFF);\n"
       "not-programmed (every difference a bit that reads 1 where the image has 0);\n"
       "not-erased (every difference a bit that reads 0 where the image has 1);\n"
       "different. Then the fields that differ, with the chip's value and the image's,\n"
       "and how many bytes outside the block differ and where the first is. Against\n"
       "one image it also says whether the image can be programmed over the chip\n"
       "without an erase (programming only turns bits from 1 to 0), and if not how\n"
       "many bytes and which fields need the erase.",
       "options:\n"
       "  --json            one JSON document instead of the lines\n"
       "  --reveal-secrets  show SysopPassword instead of asterisks\n"
       "  --base A          load files' address of the first byte (decimal, or hex\n"
       "                    after 0x); by default each one's lowest address with data\n\n"
       "exit status: 0 the chip holds an image, 1 it differs from every image,\n"
       "2 DUMP or an image cannot be read, 64 wrong command line, 74 standard output\n"
       "cannot be written.\n",
       kJson | kRevealSecrets | kBase, "DUMP IMAGE...", RunVerify,
       "which image a chip read back holds, and what differs",
       "pergolt-tool verify readback.img images\npergolt-tool verify --json readback.img "
       "built.img\n"},
      {"help", "help [COMMAND]",
       "Shows how to use pergolt-tool, or COMMAND's options and exit statuses;\n"
       "'help keys' lists the keys of a configuration file, with what each is.",
       "exit status: 0 shown, 64 no such command, or more than one named.\n", 0, "[COMMAND]",
       RunHelp, "how to use pergolt-tool, or one of its commands",
       "pergolt-tool help apply\npergolt-tool help keys  # the keys of a configuration file\n"},
  };
  return commands;
}

}  // namespace pergolt_tool
