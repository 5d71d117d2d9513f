// check's diagnostics for a table of mistakes, each verified against what
// pergolt then really does with the same file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "image/config_block.h"
#include "image/fields.h"
#include "testsupport/run.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Each text key missing from a file brings a warning of its own, so WithTexts adds those that a
// snippet does not name.
const char* const kTextKeys[] = {"SysopPassword", "InfoText", "Beacon1Text", "Beacon2Text",
                                 "Beacon3Text"};

struct Expected {
  std::uint32_t line;  // 0: the whole file
  const char* severity;
  std::string words;
};

// One configuration with the outcome of two programs: status is the exit status of pergolt-tool
// check, while bytes and pergolt_status are what pergolt itself must leave in the image and
// return.
struct Case {
  const char* name;
  std::string config;
  int status;
  std::vector<Expected> diagnostics;
  const char* key;  // the field pergolt's run is checked on; null: none
  // The whole field at its full width, so bytes the value does not cover must be given too; a
  // literal holding a zero byte needs its length stated.
  std::string bytes;
  int pergolt_status = 0;
};

// Cuts the field's bytes out of the image at the block's offset plus its own. The key must be one
// that FindField knows. The leading :: is needed because this function hides the type of the same
// name.
std::string Field(const std::string& image, const char* key) {
  const ::Field* f = FindField(key);
  return image.substr(kBlockOffset + f->offset, f->width);
}

class CheckTest : public ::testing::Test {
 protected:
  CheckTest() { chmod(dir_.path().c_str(), 0755); }

  // The snippet, then every text key it leaves out, so that only the
  // snippet's own mistakes show.
  static std::string WithTexts(const std::string& snippet) {
    // The added lines go after the snippet, so its line numbers stay as the cases state them, and
    // the snippet must end in a newline. A key counts as present wherever its name appears in the
    // snippet.
    std::string config = snippet;
    for (const char* key : kTextKeys) {
      if (snippet.find(key) == std::string::npos) config += std::string(key) + " = t\n";
    }
    return config;
  }

  // Matches the checker's output with the expected diagnostics; with a key given it then runs
  // pergolt on the same file and compares that field, so a wrong prediction fails even if the
  // message is as expected.
  void Check(const Case& c) {
    WriteFile(dir_.File("c.cfg"), c.config);
    testsupport::RunOptions options;
    // Both programs get bare file names, so the output starts with c.cfg and not with a temporary
    // path.
    options.working_dir = dir_.path();
    auto r = testsupport::Run(testsupport::BinDir() + "/pergolt-tool", {"check", "c.cfg"}, options);
    EXPECT_EQ(r.exit_status, c.status) << c.name << "\n" << r.out;
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < r.out.size();) {
      std::size_t end = r.out.find('\n', start);
      lines.push_back(r.out.substr(start, end - start));
      start = end + 1;
    }
    // With the count fixed, an extra diagnostic that the case does not list fails too.
    EXPECT_EQ(lines.size(), c.diagnostics.size()) << c.name << "\n" << r.out;
    for (const auto& e : c.diagnostics) {
      std::string prefix = "c.cfg:" + (e.line ? std::to_string(e.line) + ":" : std::string()) +
                           " " + e.severity + ": ";
      bool found = false;
      for (const auto& l : lines) {
        found = found || (l.rfind(prefix, 0) == 0 && l.find(e.words) != std::string::npos);
      }
      EXPECT_TRUE(found) << c.name << ": no '" << prefix << "..." << e.words << "' in\n" << r.out;
    }
    if (c.key == nullptr) return;
    // The prediction, against pergolt's own run on the example image.
    WriteFile(dir_.File("a.img"), ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img"));
    // The image was copied afresh because pergolt changes it in place; values from an earlier case
    // would otherwise show.
    auto p = testsupport::Run(testsupport::BinDir() + "/pergolt", {"a.img", "c.cfg"}, options);
    EXPECT_EQ(p.exit_status, c.pergolt_status) << c.name << ": " << p.out;
    EXPECT_EQ(testsupport::Escaped(Field(ReadFile(dir_.File("a.img")), c.key)),
              testsupport::Escaped(c.bytes))
        << c.name;
  }

  testsupport::TempDir dir_;
};

TEST_F(CheckTest, TheExampleIsClean) {
  Check({"example", ReadFile(PERGOLT_SOURCE_DIR "/examples/example.cfg"), 0, {}, nullptr, ""});
}

TEST_F(CheckTest, KeysAndLines) {
  // The untouched image supplies the expected bytes wherever the line in question must have no
  // effect.
  const std::string image = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  const std::string long_line = "Beacon2Text = " + std::string(241, 'x') + "TxDelay = 7\n";
  // An unclosed comment at the top hides TxDelay and the five added texts, 6 lines in all, and
  // each text is then also reported as not set; the 0x1A byte cuts them off in the same way. Of
  // two lines for a key the first decides, whatever the case of the letters. The text cut at // is
  // 9 characters and a zero, and the remaining bytes of its field stay as they were.
  const Case cases[] = {
      {"misspelt key",
       WithTexts("DigipeaterCalsign = AB1CD\n"),
       1,
       {{1, "warning", "unknown key 'DigipeaterCalsign' (did you mean 'DigipeaterCallsign'?)"}},
       "DigipeaterCallsign",
       Field(image, "DigipeaterCallsign")},
      {"far from any key",
       WithTexts("Colour = red\n"),
       1,
       {{1, "warning", "unknown key 'Colour';"}},
       nullptr,
       ""},
      {"*/ outside a comment",
       WithTexts("TxDelay = 5 */\n"),
       1,
       {{1, "warning", "holds '*/' outside a block comment and is ignored"}},
       "TxDelay",
       Field(image, "TxDelay")},
      {"set twice",
       WithTexts("TxDelay = 5\ntxdelay = 6\n"),
       1,
       {{2, "warning", "TxDelay is set again: this line is ignored, line 1 decides"}},
       "TxDelay",
       "\x05"},
      {"text not set",
       "SysopPassword = p\nInfoText = i\nBeacon1Text = 1\nBeacon2Text = 2\n",
       1,
       {{0, "warning",
         "Beacon3Text is not set: pergolt prints \"Error: Reading Beacon3Text. Use "
         "default.\""}},
       "Beacon3Text",
       Field(image, "Beacon3Text")},
      {"unclosed block comment",
       WithTexts("/*\nTxDelay = 5\n"),
       1,
       {{1, "warning", "never closed: it hides the rest of the file, with 6 lines that set keys"},
        {0, "warning", "SysopPassword is not set"},
        {0, "warning", "InfoText is not set"},
        {0, "warning", "Beacon1Text is not set"},
        {0, "warning", "Beacon2Text is not set"},
        {0, "warning", "Beacon3Text is not set"}},
       "TxDelay",
       Field(image, "TxDelay")},
      {"0x1A before the end",
       WithTexts("Frack = 9\x1A\nTxDelay = 5\n"),
       1,
       {{1, "warning", "a byte 0x1A ends the file here: the "},
        {0, "warning", "SysopPassword is not set"},
        {0, "warning", "InfoText is not set"},
        {0, "warning", "Beacon1Text is not set"},
        {0, "warning", "Beacon2Text is not set"},
        {0, "warning", "Beacon3Text is not set"}},
       "TxDelay",
       Field(image, "TxDelay")},
      {"over-long line",
       WithTexts(long_line),
       1,
       {{1, "warning",
         "from character 256 on it is read as a line of its own, a line that sets "
         "TxDelay"},
        {1, "warning", "the text is longer than the 70 characters Beacon2Text takes"}},
       "TxDelay",
       "\x07"},
      {"comment after a text",
       WithTexts("Beacon1Text = see http://x.org\n"),
       1,
       {{1, "warning", "the value ends where the comment starts: 'see http:'"}},
       "Beacon1Text",
       std::string("see http:\0", 10) + Field(image, "Beacon1Text").substr(10)},
      {"comment after a number",
       WithTexts("TxDelay = 40 // ms\n"),
       0,
       {{1, "note", "the value ends where the comment starts: '40 '"}},
       "TxDelay",
       "\x28"},
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(CheckTest, Values) {
  const std::string image = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  std::string path_h = Field(image, "Beacon1Path");
  // Numbers wrap to the field's width: 300 - 256 = 44 in one byte, 70000 - 65536 = 4464 = 0x1170
  // in two, low byte first, and -1 becomes 0xFFFF. Digits are read up to the first other
  // character, so 0x20 gives 0 and 12abc gives 12. A callsign field is six characters and the SSID
  // byte: cut or ended early it gets SSID 0, byte 0x60, whereas SSID 16 or an empty value keeps
  // the old SSID bits, here 0. The alias has the six characters alone.
  const Case cases[] = {
      {"text too long",
       WithTexts("InfoText = " + std::string(81, 'i') + "\n"),
       1,
       {{1, "warning", "longer than the 80 characters InfoText takes: the field keeps its old"}},
       "InfoText",
       Field(image, "InfoText")},
      {"hexadecimal",
       WithTexts("SlotTime = 0x20\n"),
       1,
       {{1, "warning", "'0x20' is not a plain decimal number: pergolt stores 0"}},
       "SlotTime",
       std::string(2, '\0')},
      {"trailing letters",
       WithTexts("Frack = 12abc\n"),
       1,
       {{1, "warning", "'12abc' is not a plain decimal number: pergolt stores 12"}},
       "Frack",
       std::string("\x0C\0", 2)},
      {"empty number",
       WithTexts("Maxframe =\n"),
       1,
       {{1, "warning", "empty value: pergolt stores 0"}},
       "Maxframe",
       std::string(2, '\0')},
      {"number too long",
       WithTexts("Retry = " + std::string(81, '1') + "\n"),
       1,
       {{1, "warning", "longer than 80 characters: the field keeps what it holds"}},
       "Retry",
       Field(image, "Retry")},
      {"8-bit overflow",
       WithTexts("TxDelay = 300\n"),
       1,
       {{1, "warning", "'300' is outside 0 to 255: pergolt stores 44"}},
       "TxDelay",
       "\x2C"},
      {"negative",
       WithTexts("Retry = -1\n"),
       1,
       {{1, "warning", "'-1' is outside 0 to 65535: pergolt stores 65535"}},
       "Retry",
       "\xFF\xFF"},
      {"16-bit overflow",
       WithTexts("Frack = 70000\n"),
       1,
       {{1, "warning", "'70000' is outside 0 to 65535: pergolt stores 4464"}},
       "Frack",
       "\x70\x11"},
      {"callsign too long",
       WithTexts("BeaconDestination = ABCDEFGH-3\n"),
       1,
       {{1, "warning",
         "'ABCDEFGH' is longer than six characters: pergolt stores 'ABCDEF' with "
         "SSID 0"}},
       "BeaconDestination",
       "ABCDEF\x60"},
      {"SSID 16",
       WithTexts("AuxDestination = XY9Z-16\n"),
       1,
       {{1, "warning",
         "SSID 16 is outside 0 to 15: pergolt stores 'XY9Z' with the SSID it had, "
         "its SSID byte cut to the SSID bits"}},
       "AuxDestination",
       std::string("XY9Z  \0", 7)},
      {"blank in a callsign",
       WithTexts("UIFloodCall = AB CD-5\n"),
       1,
       {{1, "warning", "a blank ends the callsign: pergolt stores 'AB' with SSID 0"}},
       "UIFloodCall",
       "AB    \x60"},
      {"alias with SSID",
       WithTexts("DigipeaterAlias = DIGI-3\n"),
       1,
       {{1, "warning", "the alias has no SSID: '-3' is dropped"}},
       "DigipeaterAlias",
       "DIGI  "},
      {"empty alias",
       WithTexts("DigipeaterAlias =\n"),
       1,
       {{1, "warning", "empty alias: pergolt gives the alias DigipeaterCallsign's characters"}},
       "DigipeaterAlias",
       "N0CALL"},
      {"alias equal to the callsign",
       WithTexts("DigipeaterCallsign = XY9Z-1\nDigipeaterAlias = xy9z\n"),
       1,
       {{2, "warning", "the alias equals the callsign"}},
       "DigipeaterAlias",
       "XY9Z  "},
      {"empty callsign",
       WithTexts("UITraceCall =\n"),
       1,
       {{1, "warning",
         "empty value: pergolt keeps the callsign's characters with the SSID it "
         "had, its SSID byte cut to the SSID bits"}},
       "UITraceCall",
       std::string("TRACE \0", 7)},
  };
  for (const auto& c : cases) Check(c);
}

TEST_F(CheckTest, Paths) {
  const std::string image = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  std::string nine = Field(image, "Beacon1Path");
  // Eight records of 7 bytes cover 0 to 55, and the closing byte is at 56; I, the ninth callsign,
  // leaves no trace.
  std::string entries;
  for (char c = 'A'; c <= 'H'; ++c) entries += std::string(1, c) + "     \x60";
  nine.replace(0, 56, entries);
  nine[56] = '\0';
  std::string blank = Field(image, "Beacon1Path");
  blank.replace(0, 21,
                "A     \x60"
                "A     \x60"
                "B     \x60");
  // "A, ,B" makes three records, 21 bytes, the second a repeat of A. The fourth record's six
  // characters are cleared, while its SSID byte at 27 stays the image's own.
  blank.replace(21, 6, std::string(6, '\0'));
  std::string refused = Field(image, "Beacon1Path");
  // B-16 is refused its SSID and takes over the 3 of A, so both records end in 0x66. From byte 14
  // on the example's own bytes are expected, which needs the later entries there to have cleared
  // characters already.
  refused.replace(0, 14,
                  "A     \x66"
                  "B     \x66");
  // A value of commas alone is the one error here: the checker returns 2, pergolt 3, and the field
  // keeps its bytes. Empty places give just a note, so that status stays 0.
  const Case cases[] = {
      {"nine callsigns",
       WithTexts("Beacon1Path = A,B,C,D,E,F,G,H,I\n"),
       1,
       {{1, "warning", "9 callsigns: those after the eighth (from 'I') are ignored"}},
       "Beacon1Path",
       nine},
      {"blank entry",
       WithTexts("Beacon1Path = A, ,B\n"),
       1,
       {{1, "warning", "entry 2: a blank entry repeats the entry before"}},
       "Beacon1Path",
       blank},
      {"refused entry",
       WithTexts("Beacon1Path = A-3,B-16\n"),
       1,
       {{1, "warning",
         "entry 2: SSID 16 is outside 0 to 15: pergolt stores 'B' with the SSID of "
         "the entry before"}},
       "Beacon1Path",
       refused},
      {"no callsign at all",
       WithTexts("Beacon1Path = ,\n"),
       2,
       {{1, "error", "the value ',' holds no callsign: pergolt stops here"}},
       "Beacon1Path",
       Field(image, "Beacon1Path"),
       3},
      {"empty places",
       WithTexts("Beacon2Path = ,A,,B,\n"),
       0,
       {{1, "note", "empty places between commas are passed over"}},
       nullptr,
       ""},
  };
  for (const auto& c : cases) Check(c);
}

}  // namespace
