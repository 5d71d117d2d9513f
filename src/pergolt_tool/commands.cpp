/*
 * Holds the tool's command line as data: one table of options and one of commands, each a constant
 * list built on first use and returned by reference. Option bits join the two: a command's row ORs
 * together the bits of the options it takes, while the option table gives each bit's spelling, its
 * help and the member of Args that belongs to it. A command's row also holds its operands, the Run
 * function that does the work, its help and the exit statuses it documents. Wording that suits one
 * command better than the shared text sits in that command's row under the same bit. Nothing is
 * parsed here and no image is touched.
 */
#include "pergolt_tool/commands.h"

#include "toolcore/exit_status.h"

namespace pergolt_tool {
namespace {

// --base for the commands that take several images.
constexpr char kEachBase[] =
    "load files' address of the image's first byte (decimal, or hex after 0x); by default each "
    "one's lowest address with data";

}  // namespace

// Each row gives, in order, the bit, the long spelling, the short spelling or null, the
// placeholder for the option's value or null, the help text, and then the target in Args. Switches
// and options with a value use different target slots. A switch has no placeholder and names its
// member in the first slot, as --json does with Args::json; the second slot is then left out and
// keeps its default. An option with a value has a placeholder, puts nullptr in the first slot and
// names its member in the second: --size with N goes with Args::size.
const std::vector<OptionSpec>& Options() {
  // Each option needs a bit of its own, because the command rows combine them with OR: two options
  // sharing a bit could not be told apart in a mask. Short letters need the same care, since one
  // table serves every command; -o, -q, -k, -n and -t are taken. The targets are pointers to
  // members, not addresses, so the table is tied to no particular Args object. A member can mean
  // different things by command: Args::output is a file for export but a directory for build, so
  // the Run function has to know which it was given.
  static const std::vector<OptionSpec> options = {
      {kJson, "--json", nullptr, nullptr, "one JSON document", &Args::json},
      {kRevealSecrets, "--reveal-secrets", nullptr, nullptr,
       "show SysopPassword instead of asterisks", &Args::reveal_secrets},
      {kOutputFile, "--output", "-o", "FILE",
       "write to FILE, readable and writable by its owner alone: a new file put in FILE's place "
       "once it is whole; never the image itself; '-' is standard output",
       nullptr, &Args::output},
      {kBackup, "--backup", nullptr, nullptr,
       "copy the whole image to IMAGE.bak once the files can be read and the signature matches; "
       "refuse, writing nothing, if IMAGE.bak exists (a link too); the backup goes again if the "
       "image is not written",
       &Args::backup},
      {kQuiet, "--quiet", "-q", nullptr,
       "leave out the notes on text keys that CONFIG does not set; the warnings stay",
       &Args::quiet},
      {kBase, "--base", nullptr, "ADDR",
       "a load file's address of the image's first byte (decimal, or hex after 0x); by default "
       "its lowest address with data",
       nullptr, &Args::base},
      {kFormat, "--format", nullptr, "FORMAT", "bin, ihex or srec", nullptr, &Args::format},
      {kFill, "--fill", nullptr, "BYTE",
       "the byte after the image (decimal, or hex after 0x; default 0xFF, what an erased chip "
       "holds)",
       nullptr, &Args::fill},
      {kSize, "--size", nullptr, "N",
       "the image's size from the base (32768, 0x8000, 32K): data beyond it is an error, a "
       "shorter image is filled up",
       nullptr, &Args::size},
      {kKeepGoing, "--keep-going", "-k", nullptr,
       "write the sites that can be built and name the others", &Args::keep_going},
      {kForce, "--force", nullptr, nullptr, "replace images that exist already (never an input)",
       &Args::force},
      {kDryRun, "--dry-run", "-n", nullptr, "compute, check and report, write nothing",
       &Args::dry_run},
      {kSites, "--sites", "-t", "FILE", "the sites as a table (CSV) instead of site files", nullptr,
       &Args::sites},
      {kCsv, "--csv", nullptr, nullptr, "comma-separated values, a row an image", &Args::csv},
      {kAll, "--all", nullptr, nullptr, "all 51 keys", &Args::all},
      {kChip, "--chip", nullptr, "NAME",
       "the chip: 2716 to 27C080, with or without the C, in any case", nullptr, &Args::chip},
      {kMirror, "--mirror", nullptr, nullptr,
       "the image again and again to the chip's end; its length must go a whole number of times "
       "into the chip's",
       &Args::mirror},
      {kAsStored, "--as-stored", nullptr, nullptr,
       "store a value that pergolt stores as something else as pergolt stores it, with a warning "
       "that says what",
       &Args::as_stored},
      {kStrict, "--strict", nullptr, nullptr,
       "write nothing, and end with 65, when check warns of CONFIG or finds an error in it",
       &Args::strict},
  };
  // The list is a function-local static, so it is built once, on the first call, even if several
  // threads arrive together, and the reference stays good after the return. Building it on demand
  // also lets the initializer of a static object in another source file call this function and
  // still get the whole list, whatever order the files are initialized in. Callers share the one
  // list and can only read it.
  return options;
}

// A row runs: name, synopsis, long description, option mask, operands, Run function, one-line
// summary, examples, exit statuses, then two parts that may be left out: wording for options in
// this command, and a closing note, which only build has. In an option's wording the second item
// is a placeholder and the third a help text, and null means the row has none of its own. So
// build's {kOutputFile, "DIR", ...} replaces both FILE and its help, while {kSites, "T", nullptr}
// brings a new placeholder only. Wording for a bit that the row's mask lacks would describe an
// option the command does not list.
const std::vector<Command>& Commands() {
  // An operand's first flag marks it as optional, the second as repeating. Keep optional operands
  // after the required ones and a repeating one last, as every row here does; otherwise it is
  // unclear which word belongs to which operand. With 'check base.cfg a.cfg b.cfg', CONFIG is
  // base.cfg and SITE takes the other two; with 'build m.img base.cfg a.cfg', MASTER is m.img and
  // the one repeating CONFIG takes both others, base first. Statuses are chosen by row too: apply
  // and set list pergolt's own codes where other commands list kFailed, and apply lists no
  // kOutputFailed, as it reports on the error stream.
  static const std::vector<Command> commands = {
      {"show",
       "show IMAGE [--json] [--reveal-secrets] [--base A]",
       "Lists the 51 fields of an image in block order: key, kind and value, and notes\n"
       "what the image holds that no configuration file could have put there. IMAGE\n"
       "is binary, or a load file (Intel HEX, S-records): the first line and the JSON\n"
       "say which, and its base address.",
       kJson | kRevealSecrets | kBase,
       {{{"IMAGE", Operand::kImage}}},
       RunShow,
       "the 51 fields of an image in block order: key, kind and value",
       "pergolt-tool show my.img\npergolt-tool show --json my.img > my.json\n",
       {{kClean, "listed"},
        {kFailed, "the image cannot be read or is no TALVEN 1.9 image"},
        {kUsageError, "wrong command line"},
        {kOutputFailed, "standard output cannot be written"}},
       {{kJson, nullptr, "one JSON document instead of the listing"}}},
      {"export",
       "export IMAGE [-o FILE] [--base A]",
       "Writes a configuration file that sets all 51 keys to what the image holds, so\n"
       "that pergolt brings the same fields back. Fields that the file format cannot\n"
       "express exactly are written as closely as possible and named on the error\n"
       "stream. The export carries the sysop password.",
       kOutputFile | kBase,
       {{{"IMAGE", Operand::kImage}}},
       RunExport,
       "a configuration file that sets every key to what the image holds",
       "pergolt-tool export my.img -o my.cfg\n",
       {{kClean, "exact"},
        {kReported, "written with fields that will not come back exactly"},
        {kFailed, "the image cannot be read"},
        {kUsageError, "wrong command line"},
        {kCannotCreate, "FILE cannot be written"},
        {kOutputFailed, "standard output cannot be written"}}},
      {"diff",
       "diff IMAGE CONFIG|IMG [--json] [--reveal-secrets] [--base A]",
       "Shows what pergolt would change in IMAGE with CONFIG, as 'Key: old -> new', and\n"
       "what it would report, after check's warnings on CONFIG on the error stream.\n"
       "Runs the same merge in memory; the image is only read.\n"
       "CONFIG '-' is standard input. It cannot foresee a write that fails: apply can\n"
       "still end with status 4.\n"
       "With a second image, IMG, instead of CONFIG, compares the two: each field that\n"
       "differs, then how many bytes outside the block differ and where the first is,\n"
       "the lengths if they differ, and the SHA-256 of each image.",
       kJson | kRevealSecrets | kBase,
       {{{"IMAGE", Operand::kImage}, {"CONFIG|IMG", Operand::kConfigurationOrImage}}},
       RunDiffCommand,
       "what pergolt would change in IMAGE with CONFIG, or how two images differ",
       "pergolt-tool diff my.img site.cfg\npergolt-tool diff built.img readback.img  # two "
       "images\n",
       {{kClean, "nothing would change (two images: they are identical)"},
        {kReported,
         "fields would change or a short image would be lengthened to 1221 bytes (two "
         "images: they differ)"},
        {kFailed,
         "an error (an image or CONFIG cannot be read, or a path value holds no "
         "callsign, so that pergolt would stop and write nothing)"},
        {kUsageError, "wrong command line"},
        {kOutputFailed, "standard output cannot be written"}},
       {{kJson, nullptr, "one JSON document instead of the listing"}}},
      {"apply",
       "apply IMAGE CONFIG [--backup] [-q] [--strict] [--base A]",
       "Does what 'pergolt IMAGE CONFIG' does, with the same steps and results, but\n"
       "takes any file names (absolute paths too; '--' ends the options) and reports on\n"
       "the error stream. CONFIG '-' is standard input; CONFIG is read once, whole.\n"
       "Before the run it gives check's warnings on CONFIG: an unknown key, a value\n"
       "that pergolt stores as something else, a line that a comment swallows.\n"
       "An Intel HEX or S-record IMAGE stays one: a new file with only the records of\n"
       "the block's changed bytes written anew replaces it whole, never a mix.",
       kBackup | kQuiet | kStrict | kBase,
       {{{"IMAGE", Operand::kImage}, {"CONFIG", Operand::kConfiguration}}},
       RunApply,
       "the run of pergolt, with any file names, reporting on the error stream",
       "pergolt-tool apply --backup my.img site.cfg\npergolt-tool apply -q my.img site.cfg\n",
       {{kClean, "done"},
        {kPergoltMissingFile, "a file is missing"},
        {kPergoltNoSignature, "no TALVEN 1.9 image"},
        {kPergoltImageNotRead, "the image cannot be read"},
        {kPergoltNoCallsign, "a path value holds no callsign"},
        {kPergoltNotWritten, "the image cannot be written (it is left as it was)"},
        {kUsageError, "wrong command line"},
        {kStrictRefused, "--strict and check warns (nothing written)"},
        {kNoInput, "CONFIG cannot be read or is larger than 64 MiB (the image is left as it was)"},
        {kScratchLeft,
         "written, but a scratch file that holds a copy of the image is left, named "
         "in a warning"},
        {kCannotCreate, "the backup cannot be made"},
        {kImageBusy, "other runs kept replacing a load file (nothing written: run again)"}}},
      {"check",
       "check [CONFIG] [SITE...] [-t T] [--json] [-q]\n        [--reveal-secrets]",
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
       kJson | kRevealSecrets | kQuiet | kSites,
       {{{"CONFIG", Operand::kConfiguration, true}, {"SITE", Operand::kConfiguration, true, true}}},
       RunCheckCommand,
       "what pergolt will really do with CONFIG, where that is not what it seems",
       "pergolt-tool check site.cfg\npergolt-tool check base.cfg site.cfg  # a base and a site\n",
       {{kClean, "clean (notes at most)"},
        {kReported, "warnings"},
        {kFailed,
         "errors (a value that would stop pergolt, two sites with one callsign or one "
         "name, a site's name that makes no file, a cell that build refuses, or a file "
         "cannot be found or read)"},
        {kUsageError, "wrong command line"},
        {kOutputFailed, "standard output cannot be written"}},
       {{kSites, "T", nullptr},
        {kJson, nullptr, "one JSON document instead of the lines"},
        {kRevealSecrets, nullptr, "quote SysopPassword's value instead of asterisks"},
        {kQuiet, nullptr, "leave out the notes on text keys that no file sets"}}},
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
       kOutputFile | kSites | kKeepGoing | kForce | kDryRun | kJson | kFormat | kBase,
       {{{"MASTER", Operand::kImage}, {"CONFIG", Operand::kConfiguration, true, true}}},
       RunBuild,
       "an image a site from a master, a base and site files or a table",
       "pergolt-tool build master.img base.cfg site.cfg -o images\n",
       {{kClean, "built"},
        {kFailed,
         "a site fails (a value that stops pergolt, two sites with one callsign or one "
         "name, a file that cannot be read, an image that exists already) or MASTER is "
         "no image: nothing written, or with --keep-going only the others"},
        {kUsageError, "wrong command line"},
        {kScratchLeft, "built, but a scratch file is left, named in a warning"},
        {kCannotCreate, "an image cannot be written"},
        {kOutputFailed, "standard output cannot be written"}},
       {{kOutputFile, "DIR", "where the images go; made if it is missing"},
        {kSites, "T", nullptr},
        {kJson, nullptr, "the report as one JSON document"},
        {kFormat, nullptr, "the images as bin, ihex or srec"},
        {kBase, nullptr,
         "a load file MASTER's address of the image's first byte (decimal, or hex "
         "after 0x); by default its lowest address with data"}},
       "Each image is a new file, readable by its owner alone, that appears whole."},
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
       kCsv | kJson | kAll | kRevealSecrets | kBase,
       {{{"IMAGE", Operand::kImage, false, true}}},
       RunTable,
       "the keys of several images side by side, or as a table for build",
       "pergolt-tool table images/*.img\n"
       "pergolt-tool table --csv --all --reveal-secrets *.img > sites.csv\n",
       {{kClean, "shown"},
        {kReported,
         "a CSV with fields that will not come back exactly (named on the error "
         "stream)"},
        {kFailed, "an image cannot be read"},
        {kUsageError, "wrong command line"},
        {kOutputFailed, "standard output cannot be written"}},
       {{kCsv, nullptr, "the table as comma-separated values, a row an image"},
        {kRevealSecrets, nullptr, "show SysopPassword; without it the CSV leaves it out"},
        {kBase, nullptr, kEachBase}}},
      {"get",
       "get IMAGE KEY... [--json] [--reveal-secrets] [--base A]",
       "Prints the value of each KEY, one a line, as a configuration file would write\n"
       "it; bytes that are not printable ASCII as \\xNN, a backslash doubled. Keys are\n"
       "named as in a configuration file.",
       kJson | kRevealSecrets | kBase,
       {{{"IMAGE", Operand::kImage}, {"KEY", Operand::kName, false, true}}},
       RunGet,
       "the values of some keys of an image",
       "pergolt-tool get built.img DigipeaterCallsign TxDelay\n",
       {{kClean, "shown"},
        {kFailed, "the image cannot be read"},
        {kUsageError, "wrong command line or no such key"},
        {kOutputFailed, "standard output cannot be written"}}},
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
       kBackup | kRevealSecrets | kAsStored | kBase,
       {{{"IMAGE", Operand::kImage}, {"KEY=VALUE", Operand::kName, false, true}}},
       RunSet,
       "some keys of an image set through pergolt's steps, the change shown",
       "pergolt-tool set my.img TxDelay=40 \"InfoText=Hilltop digi\"\n",
       {{kClean, "done"},
        {kPergoltMissingFile, "the image is missing"},
        {kPergoltNoSignature, "no TALVEN 1.9 image"},
        {kPergoltImageNotRead, "the image cannot be read"},
        {kPergoltNoCallsign, "a path value holds no callsign"},
        {kPergoltNotWritten, "the image cannot be written (it is left as it was)"},
        {kUsageError, "wrong command line, no such key or a value refused"},
        {kScratchLeft,
         "written, but a scratch file that holds a copy of the image is left, named "
         "in a warning"},
        {kCannotCreate, "the backup cannot be made"},
        {kOutputFailed, "standard output cannot be written (the image is written)"},
        {kImageBusy, "other runs kept replacing a load file (nothing written: run again)"}},
       {{kBackup, nullptr, "copy the image to IMAGE.bak first, as apply does"},
        {kRevealSecrets, nullptr, "show SysopPassword's change instead of asterisks"}}},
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
       kFormat | kBase | kFill | kSize | kChip | kMirror,
       {{{"IN", Operand::kImage}, {"OUT", Operand::kName}}},
       RunConvert,
       "an image between binary, Intel HEX and S-records, for an EPROM's size",
       "pergolt-tool convert my.img my.hex --base 0x8000 --size 32K\n"
       "pergolt-tool convert my.img my.s19\n",
       {{kClean, "written"},
        {kFailed, "IN cannot be read, is a broken load file or does not fit"},
        {kUsageError, "wrong command line"},
        {kCannotCreate, "OUT cannot be written"}},
       {{kBase, nullptr, "the address of the image's first byte (decimal, or hex after 0x)"},
        {kFill, nullptr,
         "the byte for addresses IN holds none for (default 0xFF); a load file is "
         "then written without holes"},
        {kChip, nullptr,
         "the size of that chip (2716 to 27C080, with or without the C); an image "
         "larger than the chip is an error"},
        {kMirror, nullptr,
         "with --chip: the image again and again to the chip's end instead of "
         "the fill; its length must go a whole number of times into the chip's"}}},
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
       kChip | kFill | kMirror | kCsv | kJson | kBase,
       {{{"IMAGE", Operand::kImage, false, true}}},
       RunSheet,
       "the chip, sum and label of each image, for burning",
       "pergolt-tool sheet images\npergolt-tool sheet --chip 27C256 --mirror built.img\n",
       {{kClean, "shown"},
        {kFailed, "an image cannot be read or does not fit the chip"},
        {kUsageError, "wrong command line"},
        {kOutputFailed, "standard output cannot be written"}},
       {{kCsv, nullptr, "a table, a row an image, the sums as four hex digits"},
        {kJson, nullptr, "an array of objects, the sums as numbers"},
        {kBase, nullptr, kEachBase}}},
      {"verify",
       "verify DUMP IMAGE... [--json] [--reveal-secrets] [--base A]",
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
       kJson | kRevealSecrets | kBase,
       {{{"DUMP", Operand::kImage}, {"IMAGE", Operand::kImage, false, true}}},
       RunVerify,
       "which image a chip read back holds, and what differs",
       "pergolt-tool verify readback.img images\npergolt-tool verify --json readback.img "
       "built.img\n",
       {{kClean, "the chip holds an image"},
        {kReported, "it differs from every image"},
        {kFailed, "DUMP or an image cannot be read"},
        {kUsageError, "wrong command line"},
        {kOutputFailed, "standard output cannot be written"}},
       {{kJson, nullptr, "one JSON document instead of the lines"}, {kBase, nullptr, kEachBase}}},
      {"help",
       "help [COMMAND]",
       "Shows how to use pergolt-tool, or COMMAND's options and exit statuses;\n"
       "'help keys' lists the keys of a configuration file, with what each is.",
       0,
       {{{"COMMAND", Operand::kName, true}}},
       RunHelp,
       "how to use pergolt-tool, or one of its commands",
       "pergolt-tool help apply\npergolt-tool help keys  # the keys of a configuration file\n",
       {{kClean, "shown"},
        {kUsageError, "no such command, or more than one named"},
        {kOutputFailed, "standard output cannot be written"}}},
  };
  // The compiler ties none of the help strings to the code, so they have to be kept in step by
  // hand. A bit added to a mask also needs its place in that row's synopsis, and a new way for a
  // Run function to end needs a line among the statuses. Numbers are typed into the prose as well:
  // 51 keys, 1221 bytes, 64 MiB, status 4 in diff's text and 65 in that of --strict. So are worked
  // results, such as TxDelay=300 stored as 44, which is 300 - 256, what is left in one byte.
  // Descriptions and synopses carry their own line breaks, so reworded text must be wrapped again
  // by hand.
  return commands;
}

}  // namespace pergolt_tool
