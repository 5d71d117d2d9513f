// A key's lines given back as the opened text had them, every other line
// left as it stands now.
#include "web/key_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "toolcore/check.h"
#include "web/page_state.h"

namespace {

const image::Field& Field(const char* key) { return *image::FindField(key); }

TEST(KeyLinesTest, TheKeysLinesComeBackAndTheRestStays) {
  static const struct {
    const char* now;
    const char* opened;
    const char* key;
    const char* after;
  } cases[] = {
      // A line that an edit added is taken out, not set to the image's value.
      {"TxDelay = 12\n", "", "TxDelay", ""},
      {"Frack = 3\nTxDelay = 12\n", "Frack = 3\n", "TxDelay", "Frack = 3\n"},
      // One edited in place comes back in its place, as it was written.
      {"Retry = 2\nTxDelay = 7\nFrack = 3\n", "Retry = 2\n  txdelay=5 // x\nFrack = 3\n", "TxDelay",
       "Retry = 2\n  txdelay=5 // x\nFrack = 3\n"},
      // Other keys' edits stay; so do lines added before it.
      {"Retry = 9\nTxDelay = 7\nFrack = 1\n", "Retry = 2\nTxDelay = 5\n", "TxDelay",
       "Retry = 9\nTxDelay = 5\nFrack = 1\n"},
      {"TxDelay = 1\n/* open\n", "/* open\n", "TxDelay", "/* open\n"},
      // Every line of the key, the repeated ones too; CR LF kept.
      {"TxDelay = 1\r\nRetry = 2\r\n", "TxDelay = 5\r\nRetry = 2\r\ntxdelay = 6\r\n", "TxDelay",
       "TxDelay = 5\r\nRetry = 2\r\ntxdelay = 6\r\n"},
      // A last line without its line end gets one where a line follows.
      {"Retry = 2", "TxDelay = 5", "TxDelay", "TxDelay = 5\nRetry = 2"},
      {"Retry = 2\nTxDelay = 4", "Retry = 2\n", "TxDelay", "Retry = 2\n"},
      // Another key whose name starts alike is not the key's.
      {"Beacon1Text = a\nBeacon1Path = X\n", "Beacon1Text = b\n", "Beacon1Path",
       "Beacon1Text = a\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(web::WithLinesOf(c.now, c.opened, Field(c.key)), c.after) << c.key << " in\n"
                                                                        << c.now << "opened as\n"
                                                                        << c.opened;
  }
}

TEST(KeyLinesTest, EachKeyHasItsOwnLinesInFileOrder) {
  web::KeyLines lines = web::LinesOfKeys("// TxDelay = 1\nTxDelay = 5\r\nRetry=2\n  TXDELAY = 6\n");
  EXPECT_EQ(lines[image::IndexOf(Field("TxDelay"))],
            (std::vector<std::string>{"TxDelay = 5", "  TXDELAY = 6"}));
  EXPECT_EQ(lines[image::IndexOf(Field("Retry"))], std::vector<std::string>{"Retry=2"});
  EXPECT_TRUE(lines[image::IndexOf(Field("Frack"))].empty());
}

// The page finds the key lines and the secrets in check's walk of the text:
// it must see every line that a walk of its own would, of a file that check
// refuses too.
TEST(KeyLinesTest, CheckWalksTheLinesForTheFinderAsAWalkOfItsOwn) {
  struct Ignore : pergolt_tool::DiagnosticSink {
    void Report(const pergolt_tool::Diagnostic&) override {}
  };
  static const std::string kTexts[] = {
      "TxDelay = 5\r\nSysopPassword = se cret\r\n",
      "/* TxDelay = 1\nSysopPassword=x\n*/ Retry = 2\nTxDelay = 3 // late\n",
      "\xEF\xBB\xBFSYSOPPASSWORD  =  pw\nTxDelay",
      std::string(300, 'x') + "\nSysopPassword = a\n",
      std::string("\xFF\xFE"
                  "T\0x\0=\0"
                  "1\0\n\0SysopPassword = b\n",
                  30),
      // 32 characters of UTF-16 without a mark, then lines of ASCII, which the
      // reader reads as they are.
      [] {
        std::string text;
        for (int i = 0; i < 31; ++i) text += std::string("x\0", 2);
        return text + std::string("\n\0", 2) + "\nSysopPassword = c\nTxDelay = 1\n";
      }(),
  };
  for (const std::string& text : kTexts) {
    web::KeyLineFinder found(text);
    Ignore ignore;
    pergolt_tool::CheckConfiguration(text, false, ignore, &found);
    EXPECT_EQ(found.lines, web::LinesOfKeys(text)) << text;
    EXPECT_EQ(found.secrets, web::SecretValues(text)) << text;
  }
  web::KeyLineFinder found(kTexts[0]);
  Ignore ignore;
  pergolt_tool::CheckConfiguration(kTexts[0], false, ignore, &found);
  EXPECT_EQ(found.secrets, (std::vector<std::pair<std::size_t, std::size_t>>{{29, 36}}));
  EXPECT_EQ(found.lines[image::IndexOf(Field("SysopPassword"))],
            std::vector<std::string>{"SysopPassword = se cret"});
}

}  // namespace
