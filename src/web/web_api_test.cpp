// The page's calls against the programs themselves: the same bytes as
// pergolt, the same records as check, and edits that land on the line
// pergolt reads.
#include "web/web_api.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "image/config_block.h"
#include "image/fields.h"
#include "merge/merge.h"
#include "testsupport/run.h"
#include "testsupport/temp_dir.h"
#include "web/page_state.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Opened by the fixture before each test and read again by the tests as the yardstick for bytes
// that must not change. PERGOLT_SOURCE_DIR has to be a quoted string, as it is joined to the
// literal after it.
const std::string kExample = PERGOLT_SOURCE_DIR "/examples/example.img";

class WebApiTest : public ::testing::Test {
 protected:
  WebApiTest() {
    pergolt_web_init(dir_.path().c_str());
    Open("example.img", ReadFile(kExample));
  }
  int Open(const char* name, const std::string& bytes) {
    WriteFile(dir_.File("upload"), bytes);
    return pergolt_web_open(name);
  }
  void Config(const std::string& text) { WriteFile(dir_.File("config.cfg"), text); }
  std::string Out() const { return ReadFile(dir_.File("stdout")); }
  std::string Err() const { return ReadFile(dir_.File("stderr")); }
  std::string Image(const std::string& name) const { return dir_.File("image/" + name); }
  std::string State(const std::string& config, int reveal = 0) {
    Config(config);
    EXPECT_EQ(pergolt_web_state(reveal), 0) << Err();
    return Out();
  }
  // `before` changed as the "edit" file of the last edit says, which the page
  // does in place of reading the whole text back.
  std::string Edited(const std::string& before) const {
    const std::string edit = ReadFile(dir_.File("edit"));
    std::size_t at = 0, removed = 0, head = edit.find('\n');
    if (head == std::string::npos || std::sscanf(edit.c_str(), "%zu %zu", &at, &removed) != 2 ||
        at + removed > before.size()) {
      ADD_FAILURE() << "no edit in " << testsupport::Escaped(edit);
      return before;
    }
    return before.substr(0, at) + edit.substr(head + 1) + before.substr(at + removed);
  }
  // The state's entry for `key`, up to the end of its object's first line.
  std::string KeyState(const std::string& state, const std::string& key) {
    std::size_t at = state.find("\"" + key + "\": {\"line\"");
    if (at == std::string::npos) return "";
    return state.substr(at, state.find('\n', at) - at);
  }

  testsupport::TempDir dir_;
};

// The lines of a JSON document that hold one check record each, from the
// line on: the file's name is the caller's.
std::vector<std::string> Records(const std::string& json) {
  std::vector<std::string> records;
  std::size_t start = 0;
  while (start < json.size()) {
    std::size_t end = json.find('\n', start);
    // A last line without a newline still counts; start then passes the end and the loop stops.
    if (end == std::string::npos) end = json.size();
    std::string line = json.substr(start, end - start);
    std::size_t open = line.find("\"line\": ");
    // A key's entry in the state has a "line" too, so "severity" is what marks a check record.
    if (open != std::string::npos && line.find("\"severity\"") != std::string::npos) {
      line = line.substr(open);
      // The comma depends on a record's place in its list, not on its content, so it must not
      // decide the comparison.
      if (line.back() == ',') line.pop_back();
      records.push_back(line);
    }
    start = end + 1;
  }
  return records;
}

TEST_F(WebApiTest, SetKeyEditsTheLineThatDecidesOrPutsOneWhereItDecides) {
  static const struct {
    const char* before;
    const char* key;
    const char* value;
    const char* after;
  } cases[] = {
      {"", "TxDelay", "12", "TxDelay = 12\n"},
      // The line's indent and comment stay: a block comment that it opens
      // still hides the lines after it.
      {"  txdelay=5 // five\n", "TxDelay", "7", "  TxDelay = 7 // five\n"},
      {"TxDelay = 5 /* off\nRetry = 9\n*/\n", "TxDelay", "7",
       "TxDelay = 7 /* off\nRetry = 9\n*/\n"},
      // A text's value would keep the blanks before a comment behind it, and
      // check would warn of it: the comment goes on a line of its own after.
      {"\tInfoText = hello  // note\r\n", "InfoText", "bye", "\tInfoText = bye\r\n// note\r\n"},
      {"InfoText = hi /* off\nRetry = 9\n*/", "InfoText", "x",
       "InfoText = x\n/* off\nRetry = 9\n*/"},
      // What is typed may start a comment itself: the old comment is then
      // most likely the typed rest, which is not kept twice.
      {"InfoText = a//b\n", "InfoText", "a//bc", "InfoText = a//bc\n"},
      {"TxDelay = 7 // x\n", "TxDelay", "7//", "TxDelay = 7//\n"},
      // What the edit keeps before and after the change overlaps here.
      {"TxDelay = 5\n", "TxDelay", "55", "TxDelay = 55\n"},
      {"TxDelay = 55\n", "TxDelay", "5", "TxDelay = 5\n"},
      {"InfoText = x", "TxDelay", "12", "InfoText = x\nTxDelay = 12\n"},
      // The first line of a key decides; later ones stay for check to name.
      {"a = 1\ntxdelay=5\nTxDelay = 7\n", "TxDelay", "12", "a = 1\nTxDelay = 12\nTxDelay = 7\n"},
      {"TxDelay = 5\r\nInfoText = x\r\n", "TxDelay", "", "TxDelay =\r\nInfoText = x\r\n"},
      // A commented-out key is no line of the key.
      {"// TxDelay = 5\n", "TxDelay", "9", "// TxDelay = 5\nTxDelay = 9\n"},
      // Bytes that would end the line never reach the file.
      {"", "InfoText", "a\nTxDelay = 1\r\x1A", "InfoText = a?TxDelay = 1??\n"},
      // Every other byte as it was typed.
      {"", "InfoText", "caf\xE9 \"x\" // y", "InfoText = caf\xE9 \"x\" // y\n"},
      // A comment that the end of the file is in would swallow a line put
      // there, and the line it hides cannot decide: the top is read first.
      {"InfoText = QRV /* 9k6\nTxDelay = 5\n", "TxDelay", "50",
       "TxDelay = 50\nInfoText = QRV /* 9k6\nTxDelay = 5\n"},
      {"/* open\nTxDelay = 5", "TxDelay", "50", "TxDelay = 50\n/* open\nTxDelay = 5"},
      // New lines end as the file's lines do; a byte order mark stays first.
      {"/*\r\nx\r\n", "Retry", "3", "Retry = 3\r\n/*\r\nx\r\n"},
      {"\xEF\xBB\xBF/*\n", "Retry", "3", "\xEF\xBB\xBFRetry = 3\n/*\n"},
      {"\xEF\xBB\xBFRetry = 1\n", "Retry", "3", "\xEF\xBB\xBFRetry = 3\n"},
      {"InfoText = x\r\nRetry = 1", "UIPID", "2", "InfoText = x\r\nRetry = 1\r\nUIPID = 2\r\n"},
  };
  for (const auto& c : cases) {
    Config(c.before);
    WriteFile(dir_.File("value"), c.value);
    EXPECT_EQ(pergolt_web_set_key(c.key, 0), 0) << c.before;
    EXPECT_EQ(ReadFile(dir_.File("config.cfg")), c.after)
        << testsupport::Escaped(c.before) << " with " << c.key;
    EXPECT_EQ(Edited(c.before), c.after) << testsupport::Escaped(c.before) << " with " << c.key;
    // The answer is the state of the edited text.
    EXPECT_NE(Out().find("\"keys\": {"), std::string::npos) << Out();
  }
  Config("TxDelay = 5\n");
  EXPECT_EQ(pergolt_web_set_key("NoSuchKey", 0), 64);
  EXPECT_EQ(ReadFile(dir_.File("config.cfg")), "TxDelay = 5\n");
  EXPECT_NE(Err().find("NoSuchKey"), std::string::npos);
}

TEST_F(WebApiTest, TheStateHoldsChecksRecordsOfTheSameBytes) {
  // Keep the findings in each text few: the state carries just the first ones, while the tool's
  // answer lists them all.
  for (const char* config :
       {"// hi\nTxDelay = 300\nDigipeaterCallsign = AB1CD-20\nFoo = 1\n",
        "InfoText = ab\rcd\r\nTxDelay = 1\r\n\r\nRetry = 2\r", "x\x1A\nTxDelay = 1\n"}) {
    std::string state = State(config);
    WriteFile(dir_.File("same.cfg"), config);
    auto tool =
        testsupport::Run(testsupport::ToolProgram(), {"check", "--json", dir_.File("same.cfg")});
    EXPECT_EQ(Records(state), Records(tool.out)) << testsupport::Escaped(config);
    // Two empty lists would also be equal, so each text must give at least one record.
    EXPECT_FALSE(Records(tool.out).empty());
    EXPECT_NE(state.find("\"check\": {\"status\": " + std::to_string(tool.exit_status)),
              std::string::npos);
  }
}

TEST_F(WebApiTest, EachKeySaysItsLineAndWhetherPergoltStoresWhatTheLineSays) {
  static const struct {
    const char* config;
    const char* key;
    const char* expected;  // the start of the key's state
  } cases[] = {
      {"TxDelay = 300\n", "TxDelay",
       "\"TxDelay\": {\"line\": 1, \"value\": \"300\", \"value_shown\": \"'300'\", \"stored\": "
       "\"44\", \"stored_shown\": \"44\", \"differs\": true, \"changed\": true"},
      {"TxDelay = 4o\n", "TxDelay", "\"TxDelay\": {\"line\": 1, \"value\": \"4o\""},
      {"SlotTime = 70000\n", "SlotTime", "\"SlotTime\": {\"line\": 1, \"value\": \"70000\""},
      {"TxDelay = 30\n", "TxDelay",
       "\"TxDelay\": {\"line\": 1, \"value\": \"30\", \"value_shown\": \"'30'\", \"stored\": "
       "\"30\", \"stored_shown\": \"30\", \"differs\": false, \"changed\": false"},
      {"/* TxDelay = 1\n*/\nFoo = 2\ntxdelay = 3\nTxDelay = 4\n", "TxDelay",
       "\"TxDelay\": {\"line\": 4, \"value\": \"3\""},
      {"", "TxDelay", "\"TxDelay\": {\"line\": 0, \"value\": null"},
      {"DigipeaterCallsign = ab1cd-16\n", "DigipeaterCallsign",
       "\"DigipeaterCallsign\": {\"line\": 1, \"value\": \"ab1cd-16\", \"value_shown\": "
       "\"'ab1cd-16'\", \"stored\": \"AB1CD-1\""},
      // Upper case is how a callsign is stored: no difference.
      {"DigipeaterCallsign = ab1cd-7\n", "DigipeaterCallsign",
       "\"DigipeaterCallsign\": {\"line\": 1, \"value\": \"ab1cd-7\", \"value_shown\": "
       "\"'ab1cd-7'\", \"stored\": \"AB1CD-7\", \"stored_shown\": \"AB1CD-7\", \"differs\": false"},
      // An alias equal to the callsign is stored as it says.
      {"DigipeaterCallsign = HILL\nDigipeaterAlias = HILL\n", "DigipeaterAlias",
       "\"DigipeaterAlias\": {\"line\": 2, \"value\": \"HILL\", \"value_shown\": \"'HILL'\", "
       "\"stored\": \"HILL\", \"stored_shown\": \"HILL\", \"differs\": false"},
      {"InfoText = QRV /* 9k6\nTxDelay = 5\n", "InfoText",
       "\"InfoText\": {\"line\": 1, \"value\": \"QRV \", \"value_shown\": \"'QRV '\", \"stored\": "
       "\"QRV \", \"stored_shown\": \"\\\"QRV \\\"\", \"differs\": true"},
      {"SysopPassword = s3cret\n", "SysopPassword",
       "\"SysopPassword\": {\"line\": 1, \"value\": \"s3cret\", \"value_shown\": \"********\", "
       "\"stored\": \"s3cret\", \"stored_shown\": \"********\""},
      {"InfoText = Caf\xE9\n", "InfoText",
       "\"InfoText\": {\"line\": 1, \"value\": \"Caf\\u00E9\", \"value_shown\": \"'Caf\\\\xE9'\", "
       "\"stored\": \"Caf\\u00E9\", \"stored_shown\": \"\\\"Caf\\\\xE9\\\"\", \"differs\": false, "
       "\"changed\": true, \"printable\": false"},
  };
  for (const auto& c : cases) {
    std::string state = KeyState(State(c.config), c.key);
    EXPECT_EQ(state.rfind(c.expected, 0), 0u) << testsupport::Escaped(c.config) << "\n" << state;
  }
  for (const char* differs : {"TxDelay = 4o\n", "SlotTime = 70000\n"}) {
    std::string key = std::string(differs).substr(0, std::string(differs).find(' '));
    EXPECT_NE(KeyState(State(differs), key).find("\"differs\": true"), std::string::npos)
        << differs;
  }
  std::string path = KeyState(State("NorthPath = ab2cd-1, WIDE2-16,X\n"), "NorthPath");
  EXPECT_NE(
      path.find("\"entries\": [{\"text\": \"ab2cd-1\", \"stored\": \"AB2CD-1\", \"exact\": "
                "true, \"raw\": \"ab2cd-1\"}, {\"text\": \"WIDE2-16\", \"stored\": \"WIDE2-1\", "
                "\"exact\": false, \"raw\": \" WIDE2-16\"}, {\"text\": \"X\", \"stored\": \"X\", "
                "\"exact\": true, \"raw\": \"X\"}]"),
      std::string::npos)
      << path;
  // Those after the eighth are listed as ignored, that the page shows them.
  std::string nine = KeyState(State("NorthPath = A1,A2,A3,A4,A5,A6,A7,A8,, a9,A10\n"), "NorthPath");
  EXPECT_NE(nine.find("{\"text\": \"A8\", \"stored\": \"A8\", \"exact\": true, \"raw\": \"A8\"}, "
                      "{\"text\": \"a9\", \"ignored\": true, \"raw\": \" a9\"}, "
                      "{\"text\": \"A10\", \"ignored\": true, \"raw\": \"A10\"}]"),
            std::string::npos)
      << nine;
}

TEST_F(WebApiTest, RevertGivesBackTheKeysLinesAsOpenedAndSaysWhereTheyDiffer) {
  WriteFile(dir_.File("opened.cfg"), "Retry = 2\nTxDelay = 5\n");
  ASSERT_EQ(pergolt_web_opened(), 0);
  std::string opened = State("Retry = 2\nTxDelay = 5\n");
  EXPECT_NE(KeyState(opened, "TxDelay").find("\"reverts\": false"), std::string::npos) << opened;
  Config("Retry = 3\nTxDelay = 7\nInfoText = " + std::string(90, 'x') + "\n");
  ASSERT_EQ(pergolt_web_revert_key("TxDelay", 0), 0) << Err();
  EXPECT_EQ(ReadFile(dir_.File("config.cfg")),
            "Retry = 3\nTxDelay = 5\nInfoText = " + std::string(90, 'x') + "\n");
  std::string state = Out();
  EXPECT_NE(KeyState(state, "TxDelay").find("\"reverts\": false"), std::string::npos) << state;
  // A text too long keeps the image's: its line differs all the same.
  EXPECT_NE(KeyState(state, "InfoText").find("\"changed\": false"), std::string::npos) << state;
  EXPECT_NE(KeyState(state, "InfoText").find("\"reverts\": true"), std::string::npos) << state;
  ASSERT_EQ(pergolt_web_revert_key("InfoText", 0), 0) << Err();
  EXPECT_EQ(ReadFile(dir_.File("config.cfg")), "Retry = 3\nTxDelay = 5\n");
  EXPECT_EQ(Edited("Retry = 3\nTxDelay = 5\nInfoText = " + std::string(90, 'x') + "\n"),
            "Retry = 3\nTxDelay = 5\n");
  EXPECT_EQ(pergolt_web_revert_key("NoSuchKey", 0), 64);
}

// What a field shows and whether it is marked follow from the configuration
// alone: a value set from the page gives its key the state that the same
// line typed into the text gives.
TEST_F(WebApiTest, ASetValueShowsAsTypedAndDiffersWhereItIsNotStoredSo) {
  static const struct {
    const char* key;
    std::string value;
    const char* says;  // the state's "value"
    bool differs;
  } cases[] = {
      {"TxDelay", " 42", " 42", false},
      {"TxDelay", "042 ", "042 ", false},
      {"TxDelay", "300", "300", true},
      // A sign and an SSID's zeros are written as check takes them.
      {"TxDelay", "+42", "+42", false},
      {"TxDelay", "-5", "-5", true},
      {"DigipeaterCallsign", "K1-0", "K1-0", false},
      {"DigipeaterCallsign", "ab1cd-07", "ab1cd-07", false},
      {"Beacon1Path", "K2B-03,K3C-0", "K2B-03,K3C-0", false},
      {"TxDelay", "4o", "4o", true},
      {"DigipeaterCallsign", " ab1cd-7", " ab1cd-7", false},
      {"DigipeaterCallsign", "AB1CD-16", "AB1CD-16", true},
      {"NorthPath", "WIDE1-1,wide2-2 ", "WIDE1-1,wide2-2 ", false},
      {"Beacon1Path", " K2B-3 , K3C", " K2B-3 , K3C", false},
      {"Beacon1Path", "K2B-3,,  K3C ,", "K2B-3,,  K3C ,", false},
      {"Beacon1Path", "K2B-3, ,K3C", "K2B-3, ,K3C", true},
      {"Beacon1Path", "K2B-3,K3C-16", "K2B-3,K3C-16", true},
      {"Beacon1Path", "A1,A2,A3,A4,A5,A6,A7,A8,A9", "A1,A2,A3,A4,A5,A6,A7,A8,A9", true},
      {"InfoText", "hi ", "hi ", false},
      // The reader passes over the blank: the text shows it, and is marked.
      {"InfoText", " hi", " hi", true},
      {"InfoText", "a /* b", "a ", true},
      // Too long: the image keeps its text, and the field shows what was typed.
      {"InfoText", std::string(90, 'x'), "", true},
  };
  for (const auto& c : cases) {
    Config("Retry = 3\n");
    WriteFile(dir_.File("value"), c.value);
    ASSERT_EQ(pergolt_web_set_key(c.key, 0), 0) << Err();
    std::string typed = KeyState(Out(), c.key);
    const std::string says = *c.says != '\0' ? c.says : c.value;
    const std::string expected = "\"value\": \"" + says + "\"";
    EXPECT_NE(typed.find(expected), std::string::npos) << c.key << " = '" << c.value << "'\n"
                                                       << typed;
    EXPECT_NE(typed.find(std::string("\"differs\": ") + (c.differs ? "true" : "false")),
              std::string::npos)
        << c.key << " = '" << c.value << "'\n"
        << typed;
    EXPECT_EQ(KeyState(State(ReadFile(dir_.File("config.cfg"))), c.key), typed) << c.key;
  }
}

TEST_F(WebApiTest, ThePreviewIsDiffsAndMasksThePasswordUnlessRevealed) {
  std::string masked = State("SysopPassword = s3cret\n");
  // Looks for the password before an escaped quote, the form it takes inside the listing's JSON
  // string. The key's own "value" ends in a plain quote and holds the password even here, so a
  // search for the bare word would fail.
  EXPECT_EQ(masked.find("s3cret\\\""), std::string::npos);
  EXPECT_NE(masked.find("\"text\": \"SysopPassword: ******** -> ********\\u000A"),
            std::string::npos)
      << masked;
  std::string revealed = State("SysopPassword = s3cret\n", 1);
  // The old password comes from the opened image, the new one from the configuration.
  EXPECT_NE(revealed.find("SysopPassword: \\\"changeme\\\" -> \\\"s3cret\\\""), std::string::npos)
      << revealed;
  EXPECT_NE(revealed.find("\"changes\": 1, \"can_save\": true"), std::string::npos);
}

TEST_F(WebApiTest, MasksCoverTheValuesOfSecretLines) {
  std::string config =
      "TxDelay = 1\nSysopPassword =  s3 cret \r\n// SysopPassword = old\nsysoppassword\n";
  std::string state = State(config);
  // A mask is a start and an end just past the value. Here that is 29 and 37: the blanks before
  // the value stay outside, the one after it is covered and the line ending is not. The closing
  // brackets in the expected text also rule out a mask for the commented-out line or for the key
  // without a value.
  std::size_t first = config.find("s3"), last = config.find("\r\n");
  EXPECT_NE(
      state.find("\"masks\": [[" + std::to_string(first) + ", " + std::to_string(last) + "]]"),
      std::string::npos)
      << state;
}

TEST_F(WebApiTest, ApplyMakesPergoltsBytesAndLeavesTheOpenedImage) {
  std::string config = "TxDelay = 99\nBeacon1Text = </textarea>\nNorthPath = AB2CD-1,X\n";
  Config(config);
  EXPECT_EQ(pergolt_web_apply("example-configured.img"), 0) << Err();
  EXPECT_EQ(Out(), "{\"saved\": true}\n");
  // The reference is made from a second copy of the same image, outside the "image" folder, by
  // running pergolt as its own process.
  WriteFile(dir_.File("by-pergolt.img"), ReadFile(kExample));
  WriteFile(dir_.File("by-pergolt.cfg"), config);
  testsupport::RunOptions in_dir;
  // This process works in the "image" folder, so the child needs the parent folder for the bare
  // names to be found.
  in_dir.working_dir = dir_.path();
  auto run =
      testsupport::Run(testsupport::PergoltProgram(), {"by-pergolt.img", "by-pergolt.cfg"}, in_dir);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(ReadFile(Image("example-configured.img")), ReadFile(dir_.File("by-pergolt.img")));
  // Apply edits the copy, never the image that was opened.
  EXPECT_EQ(ReadFile(Image("example.img")), ReadFile(kExample));

  EXPECT_EQ(pergolt_web_export("example-configured.img"), 0) << Err();
  // The escaped newlines on both sides pin the whole line, not just a part of it.
  EXPECT_NE(Out().find("\\u000ATxDelay = 99\\u000A"), std::string::npos) << Out();
  EXPECT_NE(Out().find("\\u000ABeacon1Text = </textarea>\\u000A"), std::string::npos) << Out();
  EXPECT_NE(Out().find("\"exact\": true, \"secrets\": [\"Sysop password\"]}"), std::string::npos);
}

// A load file opens as the image it holds and is saved as a load file of
// the same format: pergolt's bytes, in the records it had.
TEST_F(WebApiTest, OpensAndSavesLoadFilesInTheirOwnFormat) {
  testsupport::RunOptions in_dir;
  in_dir.working_dir = dir_.path();
  auto tool = [&](const std::vector<std::string>& args) {
    auto r = testsupport::Run(testsupport::ToolProgram(), args, in_dir);
    EXPECT_EQ(r.exit_status, 0) << r.err;
  };
  WriteFile(dir_.File("by-pergolt.img"), ReadFile(kExample));
  // Has to run before pergolt edits by-pergolt.img below, so that both start from the same bytes.
  // The base 0x8000 comes back as 32768 in the answer of open.
  tool({"convert", "by-pergolt.img", "site.s19", "--base", "0x8000"});
  std::string opened = ReadFile(dir_.File("site.s19"));
  // Stops the test on failure, as a failed open leaves no image and apply would then refuse any
  // name.
  ASSERT_EQ(Open("site.s19", opened), 0) << Err();
  EXPECT_NE(Out().find("\n], \"format\": \"srec\", \"base\": 32768}\n"), std::string::npos)
      << Out();
  std::string config = "TxDelay = 99\nInfoText = from the page\n";
  Config(config);
  ASSERT_EQ(pergolt_web_apply("site-configured.s19"), 0) << Err();
  std::string saved = ReadFile(Image("site-configured.s19"));
  // S0 is the header record that starts an S-record file, so the copy was not saved as a raw
  // image.
  EXPECT_EQ(saved.substr(0, 2), "S0");
  EXPECT_EQ(saved.size(), opened.size());
  WriteFile(dir_.File("by-pergolt.cfg"), config);
  auto run =
      testsupport::Run(testsupport::PergoltProgram(), {"by-pergolt.img", "by-pergolt.cfg"}, in_dir);
  EXPECT_EQ(run.exit_status, 0);
  // Turns the saved copy back into raw bytes, the form in which pergolt's result can be compared
  // with it.
  tool({"convert", "image/site-configured.s19", "saved.bin"});
  EXPECT_EQ(ReadFile(dir_.File("saved.bin")), ReadFile(dir_.File("by-pergolt.img")));
  EXPECT_EQ(ReadFile(dir_.File("site.s19")), opened);
}

TEST_F(WebApiTest, ApplyStopsAsPergoltDoesOnAPathWithoutACallsign) {
  Config("NorthPath = ,,\n");
  // The copy is written before apply runs, so out.img exists after the failure and holds the
  // opened bytes unchanged. The answer is still written, with "saved" false.
  EXPECT_EQ(pergolt_web_apply("out.img"), 3) << Err();
  EXPECT_EQ(Out(), "{\"saved\": false}\n");
  EXPECT_EQ(ReadFile(Image("out.img")), ReadFile(kExample));
  std::string state = State("NorthPath = ,,\n");
  EXPECT_NE(state.find("\"can_save\": false, \"why_not\": \"pergolt would stop at NorthPath and "
                       "write nothing.\\u000A"),
            std::string::npos)
      << state;
}

TEST_F(WebApiTest, OnlyPlainNamesAreWritten) {
  Config("TxDelay = 1\n");
  // The last name is a plain one, refused because it is the opened image's own; the others fail as
  // file names.
  for (const char* name : {"", ".", "..", "../x.img", "a/b.img", "a\\b.img", "example.img"}) {
    EXPECT_EQ(pergolt_web_apply(name), 64) << name;
    EXPECT_EQ(pergolt_web_export(name), 64) << name;
  }
  EXPECT_EQ(ReadFile(Image("example.img")), ReadFile(kExample));
  // This is where "../x.img" would have landed, seen from the "image" folder.
  EXPECT_FALSE(testsupport::FileExists(dir_.File("x.img")));
  // The page's own files live elsewhere: their names are anyone's.
  for (const char* name : {"-x.img", "config.cfg", "stdout", "upload", "value"}) {
    // A leading dash is no option here, because the name goes straight into the command's file
    // list and is not parsed as a command-line word.
    EXPECT_EQ(pergolt_web_apply(name), 0) << name << Err();
    // Holds even after the copy named config.cfg was written, as that one lies in the "image"
    // folder.
    EXPECT_EQ(ReadFile(dir_.File("config.cfg")), "TxDelay = 1\n");
  }
}

TEST_F(WebApiTest, OpenShowsTheImageUnderItsOwnName) {
  EXPECT_EQ(Open("my.img", ReadFile(kExample)), 0);
  EXPECT_EQ(Out().rfind("{\"image\": \"my.img\", \"length\": 2048, \"fields\": [", 0), 0u) << Out();
  // The page masks the password itself, so it needs the value.
  EXPECT_EQ(Out().find("********"), std::string::npos) << Out();
  // Opening another image removes the one before it, so the folder does not fill up with opened
  // files.
  EXPECT_FALSE(testsupport::FileExists(Image("example.img")));
  // The status is that of the show command, which runs after the file has been moved into place.
  EXPECT_EQ(Open("notes.txt", "not an image"), 2);
  EXPECT_EQ(Err(),
            "pergolt-tool: error: notes.txt is not a TALVEN 1.9 image: bytes 59 to 66 do "
            "not hold \"TALVEN19\"\n");
  // 244 characters, within the limit of 255 that a plain name may have.
  const std::string long_name = std::string(240, 'n') + ".img";
  for (const char* name : {"config.cfg", "upload", long_name.c_str()}) {
    EXPECT_EQ(Open(name, ReadFile(kExample)), 0) << name;
    EXPECT_NE(Out().find(std::string("\"image\": \"") + name + "\""), std::string::npos) << name;
  }
  // Neither is a plain file name, so both fall back to image.img. The second open replaces the
  // file that the first one left.
  for (const char* name : {"a/b", ""}) {
    EXPECT_EQ(Open(name, ReadFile(kExample)), 0) << name;
    EXPECT_NE(Out().find("\"image\": \"image.img\""), std::string::npos) << name;
  }
}

TEST_F(WebApiTest, FieldsListAll51FieldsWithTheWordsOfTheFieldTable) {
  EXPECT_EQ(pergolt_web_fields(), 0);
  std::string fields = Out();
  std::size_t keys = 0;
  for (std::size_t at = fields.find("{\"key\""); at != std::string::npos;
       at = fields.find("{\"key\"", at + 1)) {
    ++keys;
  }
  EXPECT_EQ(keys, 51u);
  // The page names the firmware, masks and shows empty values in the core's words.
  EXPECT_EQ(
      fields.rfind("{\"firmware\": \"TALVEN 1.9\", \"masked\": \"********\", \"empty\": "
                   "\"(empty)\", \"max_config_bytes\": 67108864, \"separator\": \",\", "
                   "\"severities\": [\"note\", \"warning\", \"error\"], \"groups\": [\"Station\", ",
                   0),
      0u)
      << fields;
  EXPECT_NE(fields.find("{\"key\": \"InfoText\", \"kind\": \"text\", \"secret\": false, \"label\": "
                        "\"Info text\", \"group\": \"Password and texts\", \"about\": "),
            std::string::npos)
      << fields;
  EXPECT_NE(fields.find("{\"key\": \"SysopPassword\", \"kind\": \"text\", \"secret\": true"),
            std::string::npos);
  EXPECT_EQ(fields.find("\"secret\": true"), fields.rfind("\"secret\": true"));
  // What the controls take, for the fields whose control takes more than text.
  EXPECT_NE(fields.find("\"controls\": {\n  \"Beacon1Path\": {\"entries\": 8},"), std::string::npos)
      << fields;
  EXPECT_NE(fields.find("\n  \"TxDelay\": {\"min\": 0, \"max\": 255},"), std::string::npos);
  EXPECT_NE(fields.find("\n  \"Retry\": {\"min\": 0, \"max\": 65535},"), std::string::npos);
  EXPECT_NE(fields.find("\n  \"Beacon3Text\": {\"bytes\": 70}\n}}\n"), std::string::npos);
  EXPECT_EQ(fields.find("\"DigipeaterCallsign\": {\"min"), std::string::npos);
}

}  // namespace

namespace {

// The chip of the image saved and a chip read back, as sheet and verify
// say them of the same files.
TEST_F(WebApiTest, TheSavedImagesChipAndAChipReadBackAsSheetAndVerifySayThem) {
  Config("DigipeaterCallsign = AB1CD-1\nTxDelay = 40\n");
  ASSERT_EQ(pergolt_web_apply("example-configured.img"), 0) << Err();
  const std::string saved = ReadFile(Image("example-configured.img"));
  testsupport::RunOptions in_images;
  in_images.working_dir = dir_.File("image");
  auto tool = [&](const std::vector<std::string>& args) {
    return testsupport::Run(testsupport::ToolProgram(), args, in_images);
  };
  ASSERT_EQ(pergolt_web_sheet("example-configured.img"), 0) << Err();
  auto sheet = tool({"sheet", "--json", "example-configured.img"});
  EXPECT_EQ("[\n  " + Out().substr(0, Out().size() - 1) + "\n]\n", sheet.out);
  EXPECT_NE(Out().find("\"label\": \"AB1CD-1 2716 CS="), std::string::npos) << Out();

  static const struct {
    const char* what;
    std::string chip;
    int status;
    const char* verdict;
  } cases[] = {
      {"the chip as burned, larger", saved + std::string(6144, '\xFF'), 0, "identical"},
      {"a blank chip", std::string(2048, '\xFF'), 1, "blank"},
      {"the image before the change", ReadFile(kExample), 1, "different"},
  };
  for (const auto& c : cases) {
    WriteFile(dir_.File("readback"), c.chip);
    EXPECT_EQ(pergolt_web_verify("example-configured.img", "chip.bin"), c.status) << c.what;
    WriteFile(dir_.File("image/chip.bin"), c.chip);
    auto verify = tool({"verify", "--json", "chip.bin", "example-configured.img"});
    EXPECT_EQ(verify.exit_status, c.status) << c.what;
    EXPECT_EQ(Out(), verify.out) << c.what;
    EXPECT_NE(Out().find(std::string("\"verdict\": \"") + c.verdict + "\""), std::string::npos)
        << c.what << ": " << Out();
  }
  EXPECT_EQ(pergolt_web_sheet("../x.img"), 64);
  EXPECT_EQ(pergolt_web_verify("example.img", "chip.bin"), 64);
}

// Whatever the lines around it, setting one key changes what pergolt stores
// in that key's field alone: no other key's line is taken over, and no
// comment that hid lines is opened or closed by the edit.
TEST(WithKeyTest, AnEditChangesWhatPergoltStoresInNoOtherField) {
  static const char* const kLines[] = {
      "TxDelay = 5",
      "txdelay=6 // six",
      "  Retry = 2 /* open",
      "*/ Frack = 4",
      "/* all closed */",
      "// TxDelay = 9",
      "",
      "Frack = 3 /* x */",
      "InfoText = hi  // c",
      "\tRetry = 4 /*",
      "Beacon1Path = WIDE1-1 // p",
      "InfoText = a /* b",
      "Beacon1Path =",
      "Retry = 1",
  };
  static const struct {
    const char* key;
    const char* value;
  } kEdits[] = {{"TxDelay", "7"},
                {"Retry", ""},
                {"InfoText", "bye"},
                {"InfoText", " x  y "},
                {"Beacon1Path", "AB1CD-2,WIDE2-2"},
                {"Frack", "9"}};
  auto merged = [](const std::string& text, image::ConfigBlock& block) {
    block = image::FilledBlock(0x00);
    return merge::MergeConfiguration(textconfig::Source::Memory(text.data(), text.size()), block,
                                     nullptr) == 0;
  };
  std::uint32_t seed = 1;
  std::size_t compared = 0;
  for (int n = 0; n < 400; ++n) {
    std::string text;
    const char* end = (n & 1) != 0 ? "\r\n" : "\n";
    for (int lines = 1 + n % 7; lines > 0; --lines) {
      seed = seed * 1103515245u + 12345u;
      text += std::string(kLines[(seed >> 16) % std::size(kLines)]) + end;
    }
    for (const auto& e : kEdits) {
      const image::Field& f = *image::FindField(e.key);
      const std::string edited = web::WithKey(text, f, e.value);
      image::ConfigBlock before, after;
      if (!merged(text, before) || !merged(edited, after)) continue;
      for (const image::Field& other : image::kFields) {
        if (&other == &f) continue;
        ASSERT_EQ(0,
                  std::memcmp(before.bytes + other.offset, after.bytes + other.offset, other.width))
            << other.key << " changed by setting " << e.key << " = '" << e.value << "' in\n"
            << testsupport::Escaped(text) << "\ngiving\n"
            << testsupport::Escaped(edited);
      }
      ++compared;
    }
  }
  EXPECT_GT(compared, 1000u);
}

}  // namespace
