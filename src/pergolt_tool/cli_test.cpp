// pergolt-tool's command line run as a user types it, and the bash
// completion held against the same command and option tables.
#include "pergolt_tool/cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chip/chip.h"
#include "image/fields.h"
#include "loadfile/load_file.h"
#include "testsupport/run.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Gives each test a temporary folder of its own with the example image as ex.img and the example
// configuration as ex.cfg. The tool runs there as a separate process, so the tests use bare file
// names and see real exit statuses and streams. `image_` keeps the original bytes, to tell whether
// a run changed ex.img or to put it back.
class CliTest : public ::testing::Test {
 protected:
  CliTest() {
    image_ = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
    WriteFile(dir_.File("ex.img"), image_);
    WriteFile(dir_.File("ex.cfg"), ReadFile(PERGOLT_SOURCE_DIR "/examples/example.cfg"));
  }

  testsupport::RunResult Tool(const std::vector<std::string>& args) {
    return testsupport::RunIn(dir_.path(), testsupport::ToolProgram(), args);
  }

  // The candidates that the completion offers for the last of `words`, as
  // bash hands the words to it, sorted.
  std::set<std::string> Complete(const std::vector<std::string>& words) {
    // bash takes the first argument after the script as $0, here the completion file to source,
    // and the words as "$@". COMP_CWORD counts from 0: for pergolt-tool, help and "" there are
    // three words and the index is 2, the last. An empty last word thus stands for a cursor after
    // a blank.
    std::vector<std::string> args = {
        "-c",
        "source \"$0\"; COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); _pergolt_tool; "
        "printf '%s\\n' \"${COMPREPLY[@]}\"",
        PERGOLT_COMPLETION};
    args.insert(args.end(), words.begin(), words.end());
    auto r = testsupport::RunIn(dir_.path(), "/bin/bash", args);
    EXPECT_EQ(r.exit_status, 0) << r.err;
    std::set<std::string> candidates;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      // printf still writes one line end when COMPREPLY is empty, and that line is no candidate.
      if (!line.empty()) candidates.insert(line);
    }
    return candidates;
  }

  testsupport::TempDir dir_;
  std::string image_;
};

TEST_F(CliTest, CommandLines) {
  // Each row is one run, and an expected text need only occur somewhere in its stream. Empty
  // `args` runs the program with no words at all. The rows share one folder and none of them may
  // write ex.img, which is checked once after the loop.
  static const struct {
    std::vector<std::string> args;
    int status;
    const char* out_has;  // "" when standard output must stay empty
    const char* err_has;  // "" when the error stream must stay empty
  } cases[] = {
      {{}, 64, "", "usage: pergolt-tool COMMAND [OPTIONS] FILES\n"},
      {{"--help"}, 0, "usage: pergolt-tool COMMAND [OPTIONS] FILES\n", ""},
      {{"-h"}, 0, "  help [COMMAND]\n", ""},
      {{"help"},
       0,
       "  check [CONFIG] [SITE...] [-t T] [--json] [-q]\n        [--reveal-secrets]\n",
       ""},
      {{"--version"}, 0, "pergolt-tool " PERGOLT_VERSION "\n", ""},
      {{"help", "help"}, 0, "usage: pergolt-tool help [COMMAND]\n\nShows how to use", ""},
      {{"help", "--help"}, 0, "usage: pergolt-tool help [COMMAND]\n", ""},
      {{"help", "show"}, 0, "usage: pergolt-tool show IMAGE", ""},
      {{"help", "keys"}, 0, "Link timing\n  TxDelay: TX delay\n", ""},
      {{"export", "--help"}, 0, "--output=FILE", ""},
      {{"show", "ex.img", "-h"}, 0, "usage: pergolt-tool show IMAGE", ""},
      {{"help", "show", "extra"},
       64,
       "",
       "pergolt-tool: error: unexpected argument 'extra' (usage: pergolt-tool help [COMMAND])\n"},
      {{"help", "frobnicate"}, 64, "", "pergolt-tool: error: no command 'frobnicate'"},
      {{"frobnicate"}, 64, "", "pergolt-tool: error: no command 'frobnicate'; see"},
      // Old habits and short forms.
      {{"/?"}, 0, "usage: pergolt-tool COMMAND [OPTIONS] FILES\n", ""},
      {{"-V"}, 0, "pergolt-tool " PERGOLT_VERSION "\n", ""},
      {{"show", "/?"}, 0, "usage: pergolt-tool show IMAGE", ""},
      {{"apply", "ex.img", "ex.cfg", "/?"}, 0, "usage: pergolt-tool apply IMAGE", ""},
      {{"show", "--", "/?"}, 2, "", "error: cannot find image /?\n"},
      // A typing error gets the nearest name, where one is near.
      {{"shwo"},
       64,
       "",
       "pergolt-tool: error: no command 'shwo' (did you mean 'show'?); see 'pergolt-tool "
       "--help'\n"},
      {{"help", "chekc"}, 64, "", "error: no command 'chekc' (did you mean 'check'?); see"},
      {{"--verison"}, 64, "", "error: no command '--verison' (did you mean '--version'?)"},
      {{"-v"}, 64, "", "error: no command '-v' (did you mean '-V'?); see 'pergolt-tool --help'\n"},
      {{"-H"}, 64, "", "error: no command '-H' (did you mean '-h'?)"},
      {{"--help"}, 0, "'pergolt-tool help keys' for the keys of a configuration file.\n", ""},
      {{"show", "--jsn", "ex.img"},
       64,
       "",
       "pergolt-tool: error: 'show' has no option --jsn (did you mean '--json'?); see "
       "'pergolt-tool help show'\n"},
      {{"export", "ex.img", "--ouptut=x.cfg"}, 64, "", "(did you mean '--output'?)"},
      {{"apply", "--backpu", "ex.img", "ex.cfg"}, 64, "", "(did you mean '--backup'?)"},
      {{"diff", "--reveal-secret", "ex.img", "ex.cfg"},
       64,
       "",
       "(did you mean '--reveal-secrets'?)"},
      {{"check", "--hepl", "ex.cfg"}, 64, "", "(did you mean '--help'?)"},
      {{"show"}, 64, "", "pergolt-tool: error: usage: pergolt-tool show IMAGE"},
      {{"show", "ex.img", "ex.cfg"}, 64, "", "error: unexpected argument 'ex.cfg'"},
      {{"export", "ex.img", "ex.cfg"}, 64, "", "error: unexpected argument 'ex.cfg'"},
      {{"check", "ex.cfg", "ex.img"}, 64, "", "error: ex.img looks like a firmware image"},
      {{"show", "--backup", "ex.img"}, 64, "", "'show' has no option --backup; see"},
      {{"export", "--json", "ex.img"}, 64, "", "'export' has no option --json"},
      {{"show", "--json=yes", "ex.img"}, 64, "", "error: --json takes no value\n"},
      {{"show", "--jsonx", "ex.img"}, 64, "", "'show' has no option --jsonx"},
      {{"export", "ex.img", "-o"}, 64, "", "error: -o needs a file name\n"},
      {{"export", "ex.img", "--output"}, 64, "", "error: --output needs a file name\n"},
      {{"export", "ex.img", "--output="}, 64, "", "error: --output needs a file name\n"},
      {{"export", "ex.img", "-o", ""}, 64, "", "error: -o needs a file name\n"},
      {{"show", "-x.img"}, 64, "", "'show' has no option -x.img"},
      {{"show", "--", "-x.img"}, 2, "", "error: cannot find image -x.img\n"},
      {{"show", "--", "--json"}, 2, "", "error: cannot find image --json\n"},
      // A firmware image where the configuration file belongs.
      {{"check", "ex.img"},
       64,
       "",
       "pergolt-tool: error: ex.img looks like a firmware image, not a configuration file "
       "(usage: pergolt-tool check [CONFIG] [SITE...] [-t T] [--json] [-q]\n        "
       "[--reveal-secrets])\n"},
      {{"diff", "ex.cfg", "ex.img"},
       64,
       "",
       "pergolt-tool: error: ex.img looks like a firmware image, not a configuration file: "
       "the image comes first (usage: pergolt-tool diff IMAGE CONFIG"},
      {{"diff", "ex.img", "ex.img"}, 0, "outside the block: no byte differs\n", ""},
      {{"build", "ex.img", "ex.cfg", "ex.img", "-o", "out"},
       64,
       "",
       "ex.img looks like a firmware"},
      {{"apply", "ex.cfg", "ex.img"}, 64, "", "not a configuration file: the image comes first"},
      {{"diff", "ex.img", "ex.cfg", "--json"}, 1, "\"changes\": [", ""},
      {{"check", "ex.cfg"}, 0, "", ""},
      {{"check", "--", "ex.cfg"}, 0, "", ""},
      // What is no regular file is not looked into.
      {{"check", "."},
       2,
       "",
       "pergolt-tool: error: cannot read configuration file .: Is a directory\n"},
  };
  for (const auto& c : cases) {
    auto r = Tool(c.args);
    std::string line;
    for (const auto& a : c.args) line += " '" + a + "'";
    EXPECT_EQ(r.exit_status, c.status) << line << "\n" << r.err;
    // The empty expectation needs a branch of its own, because find("") succeeds on any output.
    if (*c.out_has == '\0') {
      EXPECT_EQ(r.out, "") << line;
    } else {
      EXPECT_NE(r.out.find(c.out_has), std::string::npos) << line << ":\n" << r.out;
    }
    if (*c.err_has == '\0') {
      EXPECT_EQ(r.err, "") << line;
    } else {
      EXPECT_NE(r.err.find(c.err_has), std::string::npos) << line << ":\n" << r.err;
    }
  }
  EXPECT_EQ(ReadFile(dir_.File("ex.img")), image_) << "a refused command line wrote the image";
}

// apply reports pergolt's steps in this program's words, naming the file
// (and the line) that each message is about, with pergolt's statuses.
TEST_F(CliTest, ApplySaysWhatWentWrongInItsOwnWords) {
  const std::string texts =
      "SysopPassword = p\nInfoText = i\nBeacon1Text = 1\nBeacon2Text = 2\nBeacon3Text = 3\n";
  const std::string kept = "; the image keeps its text\n";
  static const char* const kTextKeys[] = {"SysopPassword", "InfoText", "Beacon1Text", "Beacon2Text",
                                          "Beacon3Text"};
  // The notes are expected in the order of kTextKeys, one for each text key that the configuration
  // leaves out.
  std::string five_notes;
  for (const char* key : kTextKeys) {
    five_notes += std::string("pergolt-tool: note: u.cfg sets no ") + key + kept;
  }
  // `err` is compared whole, so a row fails on any message too many as well as on a missing one.
  // Some rows sit right at a limit: 81 characters are one more than InfoText takes, and 300 is
  // stored as 44, which is 300 - 256. A misspelt key alone ends with 0 and changes nothing, since
  // its line is ignored; --strict turns the same warning into 65.
  const struct {
    const char* name;
    std::string config;  // u.cfg
    std::vector<std::string> args;
    int status;
    std::string err;  // the whole error stream
    bool changes;     // whether ex.img is written
  } cases[] = {
      {"path value without a callsign",
       texts + "BudList = ,,,\n",
       {"apply", "ex.img", "u.cfg"},
       3,
       "pergolt-tool: error: u.cfg:6: BudList = ',,,' holds no callsign: the run stops there; "
       "ex.img is left as it was\n",
       false},
      {"missing configuration",
       texts,
       {"apply", "ex.img", "x.cfg"},
       255,
       "pergolt-tool: error: cannot find configuration file x.cfg\n",
       false},
      {"missing image, configuration too",
       texts,
       {"apply", "x.img", "x.cfg"},
       255,
       "pergolt-tool: error: cannot find image x.img\n",
       false},
      {"no image",
       texts,
       {"apply", "u.cfg", "u.cfg"},
       1,
       "pergolt-tool: error: u.cfg is not a TALVEN 1.9 image: bytes 59 to 66 do not hold "
       "\"TALVEN19\"\n",
       false},
      {"a folder for the image",
       texts,
       {"apply", ".", "u.cfg"},
       1,
       "pergolt-tool: error: cannot read image .: Is a directory\n",
       false},
      {"texts not set", "TxDelay = 1\n", {"apply", "ex.img", "u.cfg"}, 0, five_notes, true},
      {"texts not set, quietly", "TxDelay = 1\n", {"apply", "-q", "ex.img", "u.cfg"}, 0, "", true},
      {"--quiet", "TxDelay = 1\n", {"apply", "ex.img", "u.cfg", "--quiet"}, 0, "", true},
      {"a text too long",
       "SysopPassword = p\nInfoText = " + std::string(81, 'i') +
           "\nBeacon1Text = 1\nBeacon2Text = 2\nBeacon3Text = 3\n",
       {"apply", "ex.img", "u.cfg"},
       0,
       "pergolt-tool: warning: u.cfg:2: the text is longer than the 80 bytes InfoText "
       "takes: the image keeps its Info text\npergolt-tool: note: u.cfg:2: InfoText is longer "
       "than 80 bytes" +
           kept,
       true},
      {"quiet keeps errors",
       "BudList = ,\n",
       {"apply", "--quiet", "ex.img", "u.cfg"},
       3,
       "pergolt-tool: error: u.cfg:1: BudList = ',' holds no callsign: the run stops there; "
       "ex.img is left as it was\n",
       false},
      {"quiet keeps warnings",
       "DigipeaterAlias =\n",
       {"apply", "--quiet", "ex.img", "u.cfg"},
       0,
       "pergolt-tool: warning: u.cfg:1: empty alias: pergolt gives the alias "
       "DigipeaterCallsign's characters, and then warns that they are equal\n"
       "pergolt-tool: warning: DigipeaterCallsign and DigipeaterAlias are equal now\n",
       true},
      // check's warnings, which pergolt's run passes over without a word.
      {"a key misspelt",
       "TxDleay = 40\n",
       {"apply", "-q", "ex.img", "u.cfg"},
       0,
       "pergolt-tool: warning: u.cfg:1: unknown key 'TxDleay' (did you mean 'TxDelay'?); the line "
       "is ignored\n",
       false},
      {"values stored otherwise, a line a comment swallows",
       texts + "TxDelay = 300\nBeacon1Path = WIDE1-1 /* x\nSlotTime = 3\n*/\n",
       {"apply", "ex.img", "u.cfg"},
       0,
       "pergolt-tool: warning: u.cfg:6: '300' is outside 0 to 255: pergolt stores 44\n"
       "pergolt-tool: warning: u.cfg:7: the '/*' after the value opens a block comment that "
       "hides 1 line that set SlotTime\n",
       true},
      {"strict with a warning",
       texts + "TxDleay = 40\n",
       {"apply", "--strict", "--backup", "ex.img", "u.cfg"},
       65,
       "pergolt-tool: warning: u.cfg:6: unknown key 'TxDleay' (did you mean 'TxDelay'?); the line "
       "is ignored\npergolt-tool: error: check warns of u.cfg, and --strict writes nothing; "
       "ex.img is left as it was\n",
       false},
      {"strict with an error",
       "BudList = ,\n",
       {"apply", "--strict", "ex.img", "u.cfg"},
       65,
       "pergolt-tool: error: u.cfg:1: the value ',' holds no callsign: pergolt stops here with "
       "\"Error: Reading path\" and writes nothing; no key after it is applied\n"
       "pergolt-tool: error: check finds errors in u.cfg, and --strict writes nothing; ex.img is "
       "left as it was\n",
       false},
      {"strict, only notes",
       "TxDelay = 1\n",
       {"apply", "--strict", "-q", "ex.img", "u.cfg"},
       0,
       "",
       true},
      {"strict, a missing image first",
       "TxDleay = 40\n",
       {"apply", "--strict", "x.img", "u.cfg"},
       255,
       "pergolt-tool: error: cannot find image x.img\n",
       false},
  };
  for (const auto& c : cases) {
    // Some rows write the image, so each starts again from the original bytes.
    WriteFile(dir_.File("ex.img"), image_);
    WriteFile(dir_.File("u.cfg"), c.config);
    auto r = Tool(c.args);
    EXPECT_EQ(r.exit_status, c.status) << c.name << "\n" << r.err;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
    // Compares two truth values, so it fails both when a refused run wrote the image and when a
    // run that should write left it alone.
    EXPECT_EQ(ReadFile(dir_.File("ex.img")) != image_, c.changes) << c.name;
    // Matters most for the row with --backup and --strict: the refusal has to come before the
    // backup is made.
    EXPECT_FALSE(testsupport::FileExists(dir_.File("ex.img.bak"))) << c.name;
  }
}

// diff tells check's warnings on the error stream before its changes,
// which it shows and ends with as before; a secret stays masked.
TEST_F(CliTest, DiffTellsChecksWarningsBeforeTheChanges) {
  WriteFile(dir_.File("ex.img"), image_);
  // Each line draws one warning: an unknown key, a value out of range that is stored as 300 - 256
  // = 44, and a password cut short by a comment. The password is there to show up if masking
  // fails.
  WriteFile(dir_.File("u.cfg"), "TxDleay = 40\nTxDelay = 300\nSysopPassword = hunter2 // old\n");
  const std::string warnings =
      "pergolt-tool: warning: u.cfg:1: unknown key 'TxDleay' (did you mean 'TxDelay'?); the line "
      "is ignored\npergolt-tool: warning: u.cfg:2: '300' is outside 0 to 255: pergolt stores "
      "44\npergolt-tool: warning: u.cfg:3: the value ends where the comment starts: ********\n";
  // The warnings must be the same in both forms and stay on the error stream, so that --json
  // leaves standard output to the JSON alone.
  for (bool json : {false, true}) {
    std::vector<std::string> args = {"diff", "ex.img", "u.cfg"};
    if (json) args.push_back("--json");
    auto r = Tool(args);
    // 1 stands for a difference found, here TxDelay going from 30 to 44; the warnings do not alter
    // the status.
    EXPECT_EQ(r.exit_status, 1) << r.err;
    EXPECT_EQ(r.err, warnings) << json;
    EXPECT_NE(r.out.find(json ? "\"key\": \"TxDelay\"" : "TxDelay: 30 -> 44\n"), std::string::npos)
        << r.out;
    // Covers standard output only; the error stream was compared whole above, with the mask in
    // place of the password.
    EXPECT_EQ(r.out.find("hunter2"), std::string::npos) << r.out;
  }
  // Once revealed, the value shows the blank before "//", which belongs to it because the value
  // ends only where the comment starts.
  auto revealed = Tool({"diff", "ex.img", "u.cfg", "--reveal-secrets"});
  EXPECT_NE(revealed.err.find("the value ends where the comment starts: 'hunter2 '\n"),
            std::string::npos)
      << revealed.err;
  // 30 is what the image already holds, so there is neither a change nor a warning and the status
  // is 0.
  WriteFile(dir_.File("clean.cfg"), "TxDelay = 30\n");
  auto clean = Tool({"diff", "ex.img", "clean.cfg"});
  EXPECT_EQ(clean.exit_status, 0) << clean.err;
  EXPECT_EQ(clean.err, "");
}

TEST_F(CliTest, AnOldBackupIsNamedWithWhatToDo) {
  WriteFile(dir_.File("ex.img.bak"), "old");
  auto r = Tool({"apply", "--backup", "ex.img", "ex.cfg"});
  EXPECT_EQ(r.exit_status, 73);
  EXPECT_EQ(r.err,
            "pergolt-tool: error: ex.img.bak exists already; nothing written (remove or rename "
            "it, then run again)\n");
  // The refusal must leave both files alone, the old backup as well as the image.
  EXPECT_EQ(ReadFile(dir_.File("ex.img.bak")), "old");
  EXPECT_EQ(ReadFile(dir_.File("ex.img")), image_);
  // As it says: once it is renamed, the run goes through.
  ASSERT_EQ(std::rename(dir_.File("ex.img.bak").c_str(), dir_.File("older.bak").c_str()), 0);
  r = Tool({"apply", "--backup", "ex.img", "ex.cfg"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  // The new backup has to hold the bytes from before the run, not those just written.
  EXPECT_EQ(ReadFile(dir_.File("ex.img.bak")), image_);
}

TEST_F(CliTest, EveryWayOfNamingTheOutputFileWritesIt) {
  // The export to standard output is the reference: each file written below must hold exactly
  // these bytes.
  auto to_stdout = Tool({"export", "ex.img"});
  ASSERT_EQ(to_stdout.exit_status, 0) << to_stdout.err;
  // The rows put the option before and after the image, in its short and long form. In the last
  // one only the first '=' separates, so the second belongs to the file name.
  static const struct {
    std::vector<std::string> args;
    const char* file;
  } cases[] = {
      {{"export", "ex.img", "-o", "a.cfg"}, "a.cfg"},
      {{"export", "-o", "b.cfg", "ex.img"}, "b.cfg"},
      {{"export", "ex.img", "--output", "c.cfg"}, "c.cfg"},
      {{"export", "ex.img", "--output=d.cfg"}, "d.cfg"},
      {{"export", "--output==e.cfg", "ex.img"}, "=e.cfg"},
  };
  for (const auto& c : cases) {
    auto r = Tool(c.args);
    EXPECT_EQ(r.exit_status, 0) << c.file << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.file;
    // Ends the test here if the file is missing, rather than going on to read it.
    ASSERT_TRUE(testsupport::FileExists(dir_.File(c.file))) << c.file;
    EXPECT_EQ(ReadFile(dir_.File(c.file)), to_stdout.out) << c.file;
  }
}

TEST_F(CliTest, HelpFitsEightyColumnsAndNamesEveryCommandAndOption) {
  // Collects the general help and the help of each command in the table, so a new command is
  // measured without a change here.
  std::vector<std::vector<std::string>> helps = {{"--help"}};
  for (const auto& c : pergolt_tool::Commands()) helps.push_back({"help", c.name});
  for (const auto& args : helps) {
    auto r = Tool(args);
    ASSERT_EQ(r.exit_status, 0) << args.back();
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      // Counts bytes, so a character of several bytes in a help text would count more than once.
      EXPECT_LE(line.size(), 80u) << args.back() << ": " << line;
    }
  }
  std::string usage = Tool({"--help"}).out;
  for (const auto& c : pergolt_tool::Commands()) {
    EXPECT_NE(usage.find(std::string("  ") + c.synopsis + "\n"), std::string::npos) << c.name;
    std::string synopsis = c.synopsis;
    // rfind(text, 0) == 0 asks whether the string begins with the text. The synopsis must start
    // with the name and the operands as Operands::Text writes them, such as "check [CONFIG]
    // [SITE...]", which ties the written synopsis to the operand table.
    EXPECT_EQ(synopsis.rfind(std::string(c.name) + " " + c.operands, 0), 0u) << synopsis;
    std::string details = Tool({"help", c.name}).out;
    for (const auto& o : pergolt_tool::Options()) {
      bool takes = (c.options & o.flag) != 0;
      // A synopsis names an option by its short form where there is one, whereas the command's own
      // help must hold the long name.
      std::string shown = o.short_name != nullptr ? o.short_name : o.name;
      EXPECT_EQ(synopsis.find(shown) != std::string::npos, takes) << c.name << " " << o.name;
      // Checks both ways: an option taken must appear and one not taken must not. It is a plain
      // substring search, so a new option whose name begins another's, or a help text that
      // mentions a foreign option, would be found too and fail here.
      EXPECT_EQ(details.find(o.name) != std::string::npos, takes) << c.name << " " << o.name;
    }
  }
}

// The lines of `text`, each without its line end.
std::vector<std::string> Lines(const std::string& text) {
  // A final line end adds no empty last line, and an empty text gives no lines at all; blank lines
  // in between are kept.
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// `text` with each run of blanks and line ends as one blank.
std::string Words(const std::string& text) {
  // Undoes the filling of the help, so that a text can be compared however it was broken: "a\n  b"
  // becomes "a b".
  std::istringstream in(text);
  std::string words;
  for (std::string word; in >> word;) words += (words.empty() ? "" : " ") + word;
  return words;
}

// Each command's help says what the command table holds: every option it
// takes under "options:", each with its value as the command names it, and
// its statuses with their meanings, in the table's order, and nothing else.
TEST_F(CliTest, HelpStatesTheOptionsAndStatusesOfTheTable) {
  for (const auto& c : pergolt_tool::Commands()) {
    std::string details = Tool({"help", c.name}).out;
    std::size_t options_at = details.find("\noptions:\n");
    std::size_t status_at = details.find("\nexit status: ");
    ASSERT_NE(status_at, std::string::npos) << c.name << ":\n" << details;
    // Runs to the end of the output, so anything printed after the statuses makes the comparison
    // below fail.
    std::string statuses = details.substr(status_at + 1);
    // A filled line breaks where a blank stood and its next line has no indent, so turning line
    // ends into blanks restores the sentence. The last line end becomes the blank after the full
    // stop in the expected text.
    std::replace(statuses.begin(), statuses.end(), '\n', ' ');
    std::string expected = "exit status:";
    for (std::size_t i = 0; i < c.statuses.size(); ++i) {
      expected += (i == 0 ? " " : ", ") + std::to_string(c.statuses[i].status) + " " +
                  c.statuses[i].meaning;
    }
    EXPECT_EQ(statuses, expected + ". ") << c.name;
    std::vector<std::string> headings;
    if (options_at != std::string::npos) {
      // The 10 is the length of "\noptions:\n", so the piece starts at the first option line and
      // stops before the status block.
      std::istringstream lines(details.substr(options_at + 10, status_at - options_at - 10));
      // The blank line ends the option block, which keeps a paragraph that follows the options
      // from being searched for headings.
      for (std::string line; std::getline(lines, line) && !line.empty();) {
        // Only headings have a dash right after two blanks: help texts are indented further, and
        // the sentence about '=' begins with a letter.
        if (line.rfind("  -", 0) == 0) headings.push_back(line.substr(2));
      }
    }
    auto shown = pergolt_tool::HelpOptions(c);
    // Must hold before the loop, which indexes the headings by the size of `shown`.
    ASSERT_EQ(headings.size(), shown.size()) << c.name << ":\n" << details;
    for (std::size_t i = 0; i < shown.size(); ++i) {
      const auto& spec = *shown[i].spec;
      std::string value = shown[i].value != nullptr ? std::string(" ") + shown[i].value : "";
      std::string heading =
          (spec.short_name != nullptr ? spec.short_name + value + ", " : "") + spec.name + value;
      // Only the beginning is compared, because a short heading has its help text on the same
      // line.
      EXPECT_EQ(headings[i].rfind(heading, 0), 0u) << c.name << ": " << headings[i];
      EXPECT_NE(Words(details).find(Words(shown[i].help)), std::string::npos)
          << c.name << ": " << shown[i].help;
    }
  }
}

TEST_F(CliTest, HelpGivesEachCommandADescriptionAndExamples) {
  std::string usage = Tool({"--help"}).out;
  for (const auto& c : pergolt_tool::Commands()) {
    ASSERT_NE(c.description, nullptr) << c.name;
    ASSERT_NE(c.examples, nullptr) << c.name;
    auto examples = Lines(c.examples);
    ASSERT_FALSE(examples.empty()) << c.name;
    // Under its synopsis, the description, then the examples, the first
    // after "e.g.".
    std::string listed = std::string("  ") + c.synopsis + "\n      " + c.description +
                         "\n      e.g. " + examples[0] + "\n";
    // The eleven blanks are as wide as "      e.g. ", six blanks and five characters, so all
    // examples start in the same column.
    for (std::size_t i = 1; i < examples.size(); ++i) {
      listed += "           " + examples[i] + "\n";
    }
    EXPECT_NE(usage.find(listed), std::string::npos) << c.name << ":\n" << usage;
    std::string details = Tool({"help", c.name}).out;
    std::string shown = "\n\nexamples:\n";
    for (const auto& e : examples) shown += "  " + e + "\n";
    EXPECT_NE(details.find(shown), std::string::npos) << c.name << ":\n" << details;
    for (const auto& e : examples) {
      // The blank after the name makes sure that it is this command and not a longer name that
      // begins alike.
      EXPECT_EQ(e.rfind(std::string("pergolt-tool ") + c.name + " ", 0), 0u) << e;
    }
  }
}

// What the help shows is what a user will type first: each example must run
// as shown, on an image and a configuration named as the examples name them.
TEST_F(CliTest, EveryExampleInTheHelpRuns) {
  for (const auto& c : pergolt_tool::Commands()) {
    for (const auto& example : Lines(c.examples)) {
      // A new folder for each example, so that none depends on what an earlier one wrote or
      // stumbles over it.
      testsupport::TempDir dir;
      ASSERT_EQ(testsupport::Run("/bin/mkdir", {dir.File("images")}).exit_status, 0);
      // All files an example may read must be made here; a new example that reads another name
      // needs it added to this list or the next.
      for (const char* name : {"my.img", "master.img", "built.img", "readback.img",
                               "images/hilltop.img", "images/valley.img"}) {
        WriteFile(dir.File(name), image_);
      }
      for (const char* name : {"my.cfg", "base.cfg", "site.cfg"}) {
        WriteFile(dir.File(name), ReadFile(PERGOLT_SOURCE_DIR "/examples/example.cfg"));
      }
      testsupport::RunOptions options;
      options.working_dir = dir.path();
      std::string bin = testsupport::BinDir();
      // The folder of the programs is passed as $0 instead of being written into the script, so
      // blanks or quotes in its path do no harm. It comes first on PATH, so the programs just
      // built are run rather than installed ones.
      auto r = testsupport::Run("/bin/bash", {"-c", "PATH=\"$0:$PATH\"; " + example, bin}, options);
      // diff's 1 says that the image would change.
      EXPECT_LE(r.exit_status, 1) << example << "\n" << r.err;
      // Even a warning fails the example, although its status may be 0.
      EXPECT_EQ(r.err, "") << example;
      // Each file of an example has a role of its own, and its name says it.
      std::set<std::string> files;
      std::istringstream words(example);
      for (std::string word; words >> word;) {
        bool file =
            word.find(".img") != std::string::npos || word.find(".cfg") != std::string::npos;
        // insert reports false in `second` for a word already in the set, so the same file name
        // twice in one example fails. Words are compared whole, with any option name joined to
        // them by '='.
        EXPECT_TRUE(!file || files.insert(word).second) << example << ": " << word << " twice";
      }
    }
  }
}

TEST_F(CliTest, VersionNamesTheCopyrightAndTheLicence) {
  auto license = Lines(ReadFile(PERGOLT_SOURCE_DIR "/LICENSE"));
  // Also makes sure that there is a first line, which is compared with the program's third line
  // below.
  ASSERT_GE(license.size(), 3u);
  std::string copyright;
  for (const auto& line : license) {
    if (line.rfind("Copyright ", 0) == 0) copyright = line;
  }
  ASSERT_NE(copyright, "");
  for (const char* word : {"--version", "-V"}) {
    auto r = Tool({word});
    EXPECT_EQ(r.exit_status, 0) << word;
    EXPECT_EQ(r.err, "") << word;
    auto lines = Lines(r.out);
    // Stops here on any other number of lines, since the checks below index all three.
    ASSERT_EQ(lines.size(), 3u) << word << ":\n" << r.out;
    EXPECT_EQ(lines[0], "pergolt-tool " PERGOLT_VERSION);
    EXPECT_EQ(lines[1], copyright);
    EXPECT_EQ(lines[2].rfind(license[0] + ": ", 0), 0u) << lines[2];
  }
}

TEST_F(CliTest, CompletionOffersWhatTheTablesHold) {
  std::set<std::string> commands;
  for (const auto& c : pergolt_tool::Commands()) commands.insert(c.name);
  std::set<std::string> first = commands;
  // Only the long words are offered at this place; -h, -V and /? work but are not suggested.
  first.insert({"--help", "--version"});
  EXPECT_EQ(Complete({"pergolt-tool", ""}), first);
  // help also explains the keys, under a name that is no command.
  std::set<std::string> topics = commands;
  topics.insert("keys");
  EXPECT_EQ(Complete({"pergolt-tool", "help", ""}), topics);

  // The folder holds no name that begins with a dash: every candidate for
  // "-" is an option.
  for (const auto& c : pergolt_tool::Commands()) {
    std::set<std::string> options;
    for (const auto& o : pergolt_tool::Options()) {
      if (!(c.options & o.flag)) continue;
      options.insert(o.name);
      if (o.short_name != nullptr) options.insert(o.short_name);
    }
    // A command without options is expected to offer nothing for a dash, not even --help.
    if (!options.empty()) options.insert("--help");
    EXPECT_EQ(Complete({"pergolt-tool", c.name, "-"}), options) << c.name;
    for (const auto& o : pergolt_tool::Options()) {
      // From here on the option's value is completed, so switches are passed over.
      if (!(c.options & o.flag) || o.value == nullptr) continue;
      if (o.flag == pergolt_tool::kChip) {
        std::set<std::string> chips;
        for (const chip::Chip& each : chip::kChips) {
          if (std::string(each.name).rfind("27C", 0) == 0) chips.insert(each.name);
        }
        EXPECT_EQ(Complete({"pergolt-tool", c.name, o.name, "27C"}), chips) << c.name;
        // bash splits a word at '=', so `--chip=27` reaches the completion as three words. Only
        // the number is compared: every chip in the table has to be offered for "27", which means
        // that a chip with another beginning would need this line changed.
        EXPECT_EQ(Complete({"pergolt-tool", c.name, "--chip", "=", "27"}).size(),
                  std::size(chip::kChips))
            << c.name;
        continue;
      }
      if (o.flag == pergolt_tool::kFormat) {
        // Each format it offers the program takes, and it offers them all.
        for (const char* prefix : {"", "="}) {
          std::vector<std::string> words = {"pergolt-tool", c.name, o.name, ""};
          if (*prefix != '\0') words.insert(words.end() - 1, prefix);
          auto formats = Complete(words);
          // The names are checked one by one below, but only this count notices a format that the
          // completion leaves out; it must grow with the formats.
          EXPECT_EQ(formats.size(), 3u) << c.name;
          for (const auto& name : formats) {
            loadfile::Format format;
            EXPECT_TRUE(loadfile::FormatFromName(name, format)) << c.name << " " << name;
          }
        }
        continue;
      }
      // Each remaining option that takes a value gets the folder's matching files, whatever kind
      // of value it is.
      EXPECT_EQ(Complete({"pergolt-tool", c.name, o.name, "ex."}),
                (std::set<std::string>{"ex.cfg", "ex.img"}))
          << c.name << " " << o.name;
    }
  }
}

// get and set take the field table's keys once their image is named; set's
// come with their "=", and after it the value is the user's.
TEST_F(CliTest, CompletionOffersKeysAfterTheImage) {
  std::set<std::string> keys, assignments, tx;
  for (const image::Field& f : image::kFields) {
    keys.insert(f.key);
    assignments.insert(f.key + std::string("="));
    if (std::string(f.key).rfind("Tx", 0) == 0) tx.insert(f.key);
  }
  const std::set<std::string> files = {"ex.cfg", "ex.img"}, none;
  static const struct {
    // Stands without the program's name, which the loop puts in front. "=" is a word of its own,
    // as bash splits it. The rows with --base make sure that its value is not mistaken for the
    // image: in `get --base 0x8000 ex.img` the keys must follow ex.img.
    std::vector<std::string> words;
    const std::set<std::string>* want;
  } cases[] = {
      {{"get", "ex.img", ""}, &keys},
      {{"get", "ex.img", "Tx"}, &tx},
      {{"get", "ex.img", "TxDelay", ""}, &keys},
      {{"get", "--json", "ex.img", ""}, &keys},
      {{"get", "--base", "0x8000", "ex.img", ""}, &keys},
      {{"get", "--base", "=", "0x8000", "ex.img", ""}, &keys},
      {{"get", "--", "ex.img", ""}, &keys},
      {{"set", "ex.img", ""}, &assignments},
      {{"set", "--backup", "ex.img", "TxDelay", "=", "40", ""}, &assignments},
      {{"set", "ex.img", "TxDelay", "=", ""}, &none},
      // The image itself, and an option's value, are no keys.
      {{"get", "ex."}, &files},
      {{"set", "--backup", "ex."}, &files},
      {{"get", "ex.img", "--base", "ex."}, &files},
      {{"show", "ex.img", "ex."}, &files},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = {"pergolt-tool"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::string line;
    for (const auto& w : c.words) line += " '" + w + "'";
    EXPECT_EQ(Complete(words), *c.want) << line;
  }
}

// The completion as a user meets it: bash's readline quotes and unquotes
// file names around it, which only a real interactive bash shows, with and
// without bash-completion's helpers.
TEST_F(CliTest, CompletionInAnInteractiveBash) {
  auto r = testsupport::Run(
      "/bin/bash", {PERGOLT_SOURCE_DIR "/completion/completion_test.sh", PERGOLT_COMPLETION});
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  // A run that passed over the part with bash-completion would still end with 0, so its line has
  // to be in the output.
  EXPECT_NE(r.out.find("interactive with bash-completion: "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("FAIL"), std::string::npos) << r.out;
}

// The Windows README's commands, in the order a user types them there, with
// each Windows command put into its POSIX form: they must still run as the
// text says, against the programs as they are now.
TEST_F(CliTest, TheWindowsReadmeCommandsRun) {
  static const struct {
    const char* windows;
    const char* posix;
  } kCommands[] = {
      {"copy ", "cp "},
      {"ren ", "mv "},
      {"pergolt-tool ", "pergolt-tool "},
      {"pergolt.exe ", "pergolt "},
      {"notepad ", nullptr},  // an editor: the export stays
  };
  // One folder serves all the commands, because later ones work on files that earlier ones made.
  testsupport::TempDir dir;
  std::string examples = dir.File("examples");
  ASSERT_EQ(testsupport::Run("/bin/mkdir", {examples}).exit_status, 0);
  WriteFile(examples + "/example.img", image_);
  WriteFile(examples + "/example.cfg", ReadFile(PERGOLT_SOURCE_DIR "/examples/example.cfg"));
  testsupport::RunOptions options;
  options.working_dir = dir.path();
  int run = 0;
  for (const auto& line : Lines(ReadFile(PERGOLT_SOURCE_DIR "/packaging/README-windows.txt.in"))) {
    // A command in the README is a line indented by four blanks; everything else is running text.
    if (line.rfind("    ", 0) != 0) continue;
    std::string command = line.substr(4);
    for (const auto& c : kCommands) {
      if (command.rfind(c.windows, 0) != 0) continue;
      // Leaves only the inner loop: the line is known but not run, and so not counted either.
      if (c.posix == nullptr) break;
      // Exchanges the command word and then turns each backslash into a slash: "copy a\b.img
      // c.img" becomes "cp a/b.img c.img".
      std::string posix = c.posix + command.substr(std::strlen(c.windows));
      std::replace(posix.begin(), posix.end(), '\\', '/');
      auto r = testsupport::Run(
          "/bin/bash", {"-c", "PATH=\"$0:$PATH\"; " + posix, testsupport::BinDir()}, options);
      // diff's 1 says that the image would change.
      EXPECT_LE(r.exit_status, command.rfind("pergolt-tool diff", 0) == 0 ? 1 : 0)
          << line << "\n"
          << r.out << r.err;
      ++run;
      break;
    }
  }
  // A line that matches no entry of kCommands is passed over silently. This count fails when a
  // change of the README's indent or wording leaves too few commands recognised.
  EXPECT_GE(run, 9);
  EXPECT_TRUE(testsupport::FileExists(dir.File("my.img.bak")));
  EXPECT_TRUE(testsupport::FileExists(dir.File("my.img.old")));
}

// Runs `commands` in order in one bash in `dir`, twice over, with the
// programs first on PATH: each must succeed both times (diff's 1 says that
// there are differences).
void RunTwiceInOrder(const std::vector<std::string>& commands, const std::string& dir,
                     const std::string& what) {
  // A failed ASSERT returns from this function only, so the caller carries on with its next page
  // or block. The minimum also catches a caller that found no commands because the text's markup
  // changed.
  ASSERT_GE(commands.size(), 3u) << what;
  std::string script = "PATH=\"$0:$PATH\"\n";
  // After each command its status is appended to the file named by $1, and the script goes on
  // after a failure, so that every command gets a status. Since the echo follows each entry, an
  // entry must be a whole command; one continued on the next line would be torn apart. All share
  // one bash, so a `cd` or a variable carries over to the next.
  for (const auto& command : commands) script += command + "\necho \"$?\" >>\"$1\"\n";
  testsupport::RunOptions options;
  options.working_dir = dir;
  for (int run = 1; run <= 2; ++run) {
    // The status file is new for each run and lies outside `dir`, so it neither mixes the two runs
    // nor appears among the commands' files.
    testsupport::TempDir status_dir;
    const std::string statuses = status_dir.File("statuses");
    auto r =
        testsupport::Run("/bin/bash", {"-c", script, testsupport::BinDir(), statuses}, options);
    auto got = Lines(testsupport::FileExists(statuses) ? ReadFile(statuses) : "");
    // Fewer statuses than commands mean that bash ended early, for instance at a syntax error or
    // an `exit`.
    ASSERT_EQ(got.size(), commands.size()) << what << " run " << run << "\n" << r.err;
    for (std::size_t i = 0; i < commands.size(); ++i) {
      // Looks for diff anywhere in the line, since the line may begin with something else.
      bool diff = commands[i].find("pergolt-tool diff ") != std::string::npos;
      EXPECT_TRUE(got[i] == "0" || (diff && got[i] == "1"))
          << what << " run " << run << ": " << commands[i] << " ended with " << got[i] << "\n"
          << r.err;
    }
  }
}

// The manual pages' EXAMPLES, each line run in order as a user types them,
// with the examples folder where the install puts it standing for the
// source's; they must leave the examples themselves as they were.
TEST_F(CliTest, TheManualPagesExamplesRunInOrder) {
  const std::string examples = PERGOLT_SOURCE_DIR "/examples";
  // Lists the names below the folder, so it notices files added or removed there but not a change
  // inside a file.
  auto listing = [&] { return testsupport::Run("/usr/bin/find", {examples}).out; };
  const std::string before = listing();
  for (const char* page : {"pergolt.1.in", "pergolt-tool.1.in"}) {
    std::vector<std::string> commands;
    bool in_examples = false, in_block = false;
    for (std::string line : Lines(ReadFile(PERGOLT_SOURCE_DIR "/man/" + std::string(page)))) {
      // Each section heading switches this on or off, so the blocks of other sections are not run.
      if (line.rfind(".SH ", 0) == 0) in_examples = line == ".SH EXAMPLES";
      if (!in_examples) continue;
      // .nf and .fi enclose text that is set line by line, which is how the pages write their
      // commands.
      if (line == ".nf" || line == ".fi") {
        in_block = line == ".nf";
        continue;
      }
      if (!in_block) continue;
      // The pages write a hyphen in a command as "\-". Erasing one character takes the backslash
      // and leaves the dash, so `\-\-json` becomes `--json`, and the loop ends once no backslash
      // stands before a dash.
      for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
      for (std::size_t at; (at = line.find("@PERGOLT_EXAMPLES_DIR@")) != std::string::npos;) {
        line.replace(at, std::strlen("@PERGOLT_EXAMPLES_DIR@"), examples);
      }
      commands.push_back(line);
    }
    // Each page gets a folder of its own, which both of its runs share: the second meets what the
    // first left behind.
    testsupport::TempDir dir;
    RunTwiceInOrder(commands, dir.path(), page);
  }
  EXPECT_EQ(listing(), before) << "the examples wrote into " << examples;
}

// The README's blocks that work in a scratch copy of the examples, each run
// as written from the top of a source tree, twice: they must not trip over
// what they left the first time, nor touch the examples.
TEST_F(CliTest, TheReadmesScratchBlocksRunTwice) {
  testsupport::TempDir tree;
  ASSERT_EQ(
      testsupport::Run("/bin/cp", {"-R", PERGOLT_SOURCE_DIR "/examples", tree.path()}).exit_status,
      0);
  ASSERT_EQ(testsupport::Run("/bin/mkdir", {tree.File("build")}).exit_status, 0);
  // The blocks call the programs by their place in a built source tree, so a link stands in for
  // the real folder.
  ASSERT_EQ(testsupport::Run("/bin/ln", {"-s", testsupport::BinDir(), tree.File("build/bin")})
                .exit_status,
            0);
  auto listing = [&] { return testsupport::Run("/usr/bin/find", {tree.File("examples")}).out; };
  const std::string before = listing();
  std::vector<std::string> block;
  bool in_block = false;
  int blocks = 0;
  for (const auto& line : Lines(ReadFile(PERGOLT_SOURCE_DIR "/README.md"))) {
    if (line.rfind("```", 0) == 0) {
      // A fence opens a block only when it is exactly "```sh" and none is open. Fences of other
      // languages leave this false both at their start and at their end, so their lines are never
      // collected.
      in_block = !in_block && line == "```sh";
      // True only at a closing fence, as the block is empty at an opening one. A scratch block is
      // known by its first line, which removes build/try; that is also what lets its second run
      // start afresh.
      if (!in_block && !block.empty() && block[0].rfind("rm -rf build/try ", 0) == 0) {
        RunTwiceInOrder(block, tree.path(), block[0] + " (block " + std::to_string(blocks) + ")");
        ++blocks;
      }
      // Done at every fence, so that no line carries over into the next block.
      block.clear();
      continue;
    }
    if (in_block) block.push_back(line);
  }
  // Fails when blocks no longer begin with the expected first line, which would otherwise pass
  // with nothing run.
  EXPECT_GE(blocks, 3);
  EXPECT_EQ(listing(), before) << "the README's blocks wrote into the examples";
}

}  // namespace
