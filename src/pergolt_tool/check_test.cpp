// check's diagnostics for a table of mistakes, each verified against what
// pergolt then really does with the same file.
#include "toolcore/check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "callsign/callsign.h"
#include "image/config_block.h"
#include "image/fields.h"
#include "testsupport/counts.h"
#include "testsupport/image_bytes.h"
#include "testsupport/random_config.h"
#include "testsupport/run.h"
#include "testsupport/temp_dir.h"
#include "toolcore/check_report.h"
#include "toolcore/render.h"

namespace {

using testsupport::GetField;
using testsupport::ReadFile;
using testsupport::WriteFile;

using testsupport::TextKeys;

// One finding a case expects. Check turns line and severity into the start of a printed line and
// looks for `words` anywhere in that line, so a case can quote just the part that matters to it.
struct Expected {
  std::uint32_t line;  // 0: the whole file
  const char* severity;
  std::string words;
};

// One row of a table: a configuration, what check has to print about it, and what pergolt has to
// do with it. The rows are filled by position, so a new member belongs at the end, with a default,
// as pergolt_status has.
struct Case {
  const char* name;
  std::string config;
  int status;
  std::vector<Expected> diagnostics;
  const char* key;  // the field pergolt's run is checked on; null: none
  // The whole field as it must be after the run, with the bytes pergolt leaves alone. A short text
  // therefore needs the image's own tail behind its zero byte: "see http:" and its zero are 10
  // bytes, followed by the old field from byte 10 on.
  std::string bytes;
  // Anything but 0 also turns off the comparison of claims for the case, but the field named by
  // `key` is still compared, which then shows that it was left as it was.
  int pergolt_status = 0;
};

// `first`, then the notes for a file in which pergolt reads none of the
// texts.
std::vector<Expected> WithTextNotes(const Expected& first) {
  std::vector<Expected> all{first};
  for (const std::string& key : TextKeys()) all.push_back({0, "note", key + " is not set"});
  return all;
}

using testsupport::WithLineFeeds;

// Keeps a copy of each record in the order reported, so that a test can read the key and the
// stored bytes, which the printed lines do not carry.
struct Collect : pergolt_tool::DiagnosticSink {
  void Report(const pergolt_tool::Diagnostic& d) override { records.push_back(d); }
  std::vector<pergolt_tool::Diagnostic> records;
};

// The bits of `after` that the record says pergolt sets, and those it says
// the image decides: as `before` holds them in the field, or, for an alias
// that takes the callsign's characters, in the callsign's field.
void CompareStored(const pergolt_tool::StoredBytes& stored, const std::string& before,
                   const std::string& after, const std::string& what) {
  // A size mismatch leaves this function before the loop indexes the strings; the caller goes on
  // with its next comparison. `before` may be longer than `after`: an alias has 6 bytes, the
  // callsign it can be compared with has 7.
  ASSERT_EQ(stored.bytes.size(), after.size()) << what;
  ASSERT_EQ(stored.image_bits.size(), after.size()) << what;
  for (std::size_t i = 0; i < after.size(); ++i) {
    // A mask: a 1 bit is decided by the image, a 0 bit by pergolt. The casts keep bytes from 0x80
    // up from turning negative, which would spoil the comparison of the masked values.
    auto own = static_cast<unsigned char>(stored.image_bits[i]);
    auto is = static_cast<unsigned char>(after[i]), was = static_cast<unsigned char>(before[i]);
    // With a mask of 0x0F, a stored byte of 0x60 and an old byte of 0x05, the new byte must be
    // 0x65: this line checks the 0x60, the next one the 0x05.
    EXPECT_EQ(is & ~own, static_cast<unsigned char>(stored.bytes[i]) & ~own)
        << what << " byte " << i;
    EXPECT_EQ(is & own, was & own) << what << " byte " << i;
  }
}

// Holds check to its word: every record of the configuration that names
// what pergolt stores in its key is compared with the field that pergolt's
// run turned `before` into `after`, its bytes and the "pergolt stores X"
// that its message says. Returns how many claims it compared.
int CompareClaims(const std::vector<pergolt_tool::Diagnostic>& records, const std::string& before,
                  const std::string& after, const std::string& name) {
  // Counts the claims made in words that were compared, not the calls of CompareStored, so that
  // the tests can demand a minimum and notice when the wording no longer matches.
  int compared = 0;
  for (const auto& d : records) {
    std::string what = name + ": " + std::to_string(d.line) + ": " + d.message;
    // Records without a key or without stored bytes, such as those on unknown keys, promise
    // nothing about a field.
    if (d.field == nullptr || !d.stored) continue;
    const image::Field* field = d.field;
    std::string was = GetField(before, *field);
    std::string is = GetField(after, *field);
    // rfind with position 0 is a test for a prefix. An empty alias takes its characters from the
    // callsign, so the bits left to the image have to be looked up in that field and not in the
    // alias's old bytes.
    bool takes_callsign =
        field->kind == image::FieldKind::kAlias && d.message.rfind("empty", 0) == 0;
    CompareStored(*d.stored, takes_callsign ? GetField(before, "DigipeaterCallsign") : was, is,
                  what);
    // The stored bytes were compared above whatever the message says; from here on it is the
    // wording that is held against the field. The phrase is 15 characters long, so the claim
    // starts at + 15.
    std::size_t at = d.message.find("pergolt stores ");
    if (at == std::string::npos) continue;
    std::string claim = d.message.substr(at + 15);
    std::size_t entry = 0;
    // Messages count the entries of a path from 1, the offset below from 0: "entry 2: ..." gives
    // 1. stoul stops at the colon. A message without the prefix is about the first or sole
    // callsign of its field.
    if (d.message.rfind("entry ", 0) == 0) entry = std::stoul(d.message.substr(6)) - 1;
    // A masked password gives no words to compare, so it is not counted either; its stored bytes,
    // if the record has them, have been checked already.
    if (claim.rfind("********", 0) == 0) continue;
    ++compared;
    if (image::IsNumber(*field)) {
      unsigned value = image::ReadNumber(testsupport::BlockOf(after), *field);
      // Just the leading digits are the claim; when nothing follows them find_first_not_of gives
      // npos and substr takes the whole rest.
      EXPECT_EQ(claim.substr(0, claim.find_first_not_of("0123456789")), std::to_string(value))
          << what;
      continue;
    }
    if (field->kind == image::FieldKind::kText) {
      // What counts as the text ends at the first zero byte, since old text of the image may
      // remain behind it. The claim must match to its end, with nothing after the closing quote.
      EXPECT_EQ(claim, pergolt_tool::Quoted(is.substr(0, is.find('\0')))) << what;
      continue;
    }
    // A path is a row of records of equal size, so entry 1 starts one record in. For a field with
    // a single callsign the entry is 0 and so is the offset.
    std::size_t offset = entry * callsign::kCallsignBytes;
    const auto* record = reinterpret_cast<const std::uint8_t*>(is.data() + offset);
    char text[callsign::kCallsignTextSize];
    std::string chars = pergolt_tool::Quoted(callsign::FormatCharacters(record, text));
    // A prefix test, since the SSID part follows the characters. On a mismatch the rest of the
    // claim is not read, because the tail below is cut off by the length of `chars`.
    if (claim.rfind(chars, 0) != 0) {
      ADD_FAILURE() << what << " (stored " << chars << ")";
      continue;
    }
    // An alias is characters without an SSID byte, so there is nothing further to compare, and a
    // read at the SSID's place would fall behind the field.
    if (field->kind == image::FieldKind::kAlias) continue;
    std::string tail = claim.substr(chars.size());
    auto ssid = record[callsign::kCallsignChars];
    // This form has to be tried before " with SSID ", which is a prefix of it; the other way
    // round, stoul would be given "byte 0x..." and throw. substr(16) keeps the "0x", which stoul
    // accepts in base 16.
    if (tail.rfind(" with SSID byte 0x", 0) == 0) {
      EXPECT_EQ(std::stoul(tail.substr(16), nullptr, 16), ssid) << what;
    } else if (tail.rfind(" with SSID ", 0) == 0) {
      // The byte holds more than the number: SSID 7 is stored as 0x6E, so SsidOf has to take the
      // number out before the two can be compared. stoul stops where a remark such as " and
      // ignores 'x'" begins.
      EXPECT_EQ(std::stoul(tail.substr(11)), unsigned(callsign::SsidOf(ssid))) << what;
    } else if (tail.rfind(" with the SSID it had", 0) == 0) {
      // The SSID survives from before the run, but the other bits of its byte do not: the new byte
      // is the old one of the same entry, masked. That is why the table expects a zero byte here
      // and not 0x60.
      EXPECT_EQ(ssid, static_cast<unsigned char>(was[offset + callsign::kCallsignChars]) &
                          callsign::kSsidBits)
          << what;
    } else if (tail.rfind(" with the SSID of the entry before", 0) == 0) {
      // EXPECT_GT lets the function go on after a failure, so the test below is still needed: for
      // entry 0 there is no byte at offset - 1. For later entries that byte is the SSID byte which
      // ends the record before.
      EXPECT_GT(entry, 0u) << what;
      if (entry > 0) {
        EXPECT_EQ(ssid, static_cast<unsigned char>(is[offset - 1])) << what;
      }
    } else {
      // A new wording in check must get its branch above. Without this failure it would be counted
      // as compared although its SSID was not looked at.
      ADD_FAILURE() << "a claim of no known form: " << what;
    }
  }
  return compared;
}

// Runs check and pergolt on the same configuration and compares them. googletest builds a new
// fixture for each TEST_F, so a test starts with its own directory and with claims_ at 0.
class CheckTest : public ::testing::Test {
 protected:
  CheckTest() { chmod(dir_.path().c_str(), 0755); }

  // The snippet, then every text key it leaves out, so that only the
  // snippet's own mistakes show.
  static std::string WithTexts(const std::string& snippet) {
    std::string config = snippet;
    // The lines go behind the snippet, so its own line numbers stay as written. The search is
    // plain and case-sensitive: a key named anywhere in the snippet, even run into its value as in
    // "InfoTextual", counts as present. The snippet should end in a line feed, or the first added
    // key joins its last line.
    for (const std::string& key : TextKeys()) {
      if (snippet.find(key) == std::string::npos) config += key + " = t\n";
    }
    return config;
  }

  // Two comparisons in one: the printed findings against the table, then the records against what
  // pergolt did to a copy of the example image. The expectations do not stop the function, so one
  // run shows all that differs.
  void Check(const Case& c) {
    WriteFile(dir_.File("c.cfg"), c.config);
    testsupport::RunOptions options;
    // Both programs are given bare file names, so the findings start with "c.cfg" and not with the
    // path of the temporary directory.
    options.working_dir = dir_.path();
    auto r = testsupport::Run(testsupport::ToolProgram(), {"check", "c.cfg"}, options);
    // A status of -1: any, with any diagnostics; only the claims count.
    if (c.status >= 0) {
      EXPECT_EQ(r.exit_status, c.status) << c.name << "\n" << r.out;
    }
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < r.out.size();) {
      std::size_t end = r.out.find('\n', start);
      lines.push_back(r.out.substr(start, end - start));
      start = end + 1;
    }
    if (c.status >= 0) {
      // The count catches findings the table does not name, and the search below those that are
      // missing. An empty list thus means that check must print nothing at all.
      EXPECT_EQ(lines.size(), c.diagnostics.size()) << c.name << "\n" << r.out;
    }
    for (const auto& e : c.diagnostics) {
      std::string prefix = "c.cfg:" + (e.line ? std::to_string(e.line) + ":" : std::string()) +
                           " " + e.severity + ": ";
      bool found = false;
      for (const auto& l : lines) {
        // A finding may stand anywhere in the output. The order is left to the test that compares
        // the whole text with the records.
        found = found || (l.rfind(prefix, 0) == 0 && l.find(e.words) != std::string::npos);
      }
      EXPECT_TRUE(found) << c.name << ": no '" << prefix << "..." << e.words << "' in\n" << r.out;
    }
    // The prediction, against pergolt's own run on the example image.
    const std::string image = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
    // A new copy for each case, since pergolt changes the file in place; otherwise a case would
    // see what the one before it stored.
    WriteFile(dir_.File("a.img"), image);
    auto p = testsupport::Run(testsupport::PergoltProgram(), {"a.img", "c.cfg"}, options);
    EXPECT_EQ(p.exit_status, c.pergolt_status) << c.name << ": " << p.out;
    // A run that fails leaves the image as it was, so there is nothing to hold the predictions
    // against.
    if (p.exit_status == 0) {
      Collect collect;
      // The same check once more, in this process, because the records carry the field and the
      // stored bytes. With `false` the password stays masked in the messages, which CompareClaims
      // allows for.
      pergolt_tool::CheckConfiguration(c.config, false, collect);
      claims_ += CompareClaims(collect.records, image, ReadFile(dir_.File("a.img")), c.name);
    }
    // Cases that are not about one field, such as an unknown key far from any other, end here.
    if (c.key == nullptr) return;
    EXPECT_EQ(testsupport::Escaped(GetField(ReadFile(dir_.File("a.img")), c.key)),
              testsupport::Escaped(c.bytes))
        << c.name;
  }

  testsupport::TempDir dir_;
  int claims_ = 0;  // claims of what pergolt stores, compared with its run
};

TEST_F(CheckTest, TheExampleIsClean) {
  Check({"example", ReadFile(PERGOLT_SOURCE_DIR "/examples/example.cfg"), 0, {}, nullptr, ""});
}

TEST_F(CheckTest, KeysAndLines) {
  const std::string image = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  // "Beacon2Text = " has 14 characters and the x's make it 255, so "TxDelay = 7" starts exactly at
  // character 256, where the next piece of the line is read. The key must then really be set, to
  // 7.
  const std::string long_line = "Beacon2Text = " + std::string(241, 'x') + "TxDelay = 7\n";
  // Some literals are split because an escape would swallow the next character: "\xBF" followed by
  // a D, or "\0" followed by a 1. Strings with zero bytes are given their length. An SSID n is
  // expected as 0x60 + 2 * n, so AB9ZZ-3 ends in 0x66. An unclosed comment hides 6 key lines:
  // TxDelay and the five texts that WithTexts adds.
  const Case cases[] = {
      {"misspelt key",
       WithTexts("DigipeaterCalsign = AB1CD\n"),
       1,
       {{1, "warning", "unknown key 'DigipeaterCalsign' (did you mean 'DigipeaterCallsign'?)"}},
       "DigipeaterCallsign",
       GetField(image, "DigipeaterCallsign")},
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
       GetField(image, "TxDelay")},
      {"set twice",
       WithTexts("TxDelay = 5\ntxdelay = 6\n"),
       1,
       {{2, "warning", "TxDelay is set again: this line is ignored, line 1 decides"}},
       "TxDelay",
       "\x05"},
      {"text not set",
       testsupport::SetTexts("t", "Beacon3Text"),
       0,
       {{0, "note", "Beacon3Text is not set: the image keeps its Beacon 3 text"}},
       "Beacon3Text",
       GetField(image, "Beacon3Text")},
      {"unclosed block comment", WithTexts("/*\nTxDelay = 5\n"), 1,
       WithTextNotes({1, "warning",
                      "never closed: it hides the rest of the file, with 6 lines that set keys"}),
       "TxDelay", GetField(image, "TxDelay")},
      {"comment after a value closed on a key line",
       WithTexts("Frack = 5 /* spans\nTxDelay = 1 */\n"),
       1,
       {{1, "note", "the value ends where the comment starts: '5 '"},
        {1, "warning", "opens a block comment that hides 1 line that set TxDelay"}},
       "TxDelay",
       GetField(image, "TxDelay")},
      {"block comment closed on a key line",
       WithTexts("/* x\nTxDelay = 1 */\n"),
       0,
       {{1, "note", "this block comment hides 1 line that set keys (TxDelay)"}},
       "TxDelay",
       GetField(image, "TxDelay")},
      {"byte-order mark",
       WithTexts("\xEF\xBB\xBF"
                 "DigipeaterCallsign = AB9ZZ-3\n"),
       0,
       {{0, "note", "the file starts with a UTF-8 byte-order mark: pergolt skips it"}},
       "DigipeaterCallsign",
       "AB9ZZ \x66"},
      {"UTF-16",
       std::string("\xFF\xFET\0x\0=\0"
                   "1\0",
                   10),
       2,
       {{0, "error", "the file is UTF-16: pergolt refuses it and writes nothing"}},
       "TxDelay",
       GetField(image, "TxDelay"),
       3},
      {"0x1A before the end", WithTexts("Frack = 9\x1A\nTxDelay = 5\n"), 1,
       WithTextNotes({1, "warning", "a byte 0x1A ends the file here: the "}), "TxDelay",
       GetField(image, "TxDelay")},
      {"over-long line",
       WithTexts(long_line),
       1,
       {{1, "warning",
         "from character 256 on it is read as a line of its own, a line that sets "
         "TxDelay"},
        {1, "warning", "the text is longer than the 70 bytes Beacon2Text takes"}},
       "TxDelay",
       "\x07"},
      {"comment after a text",
       WithTexts("Beacon1Text = see http://x.org\n"),
       1,
       {{1, "warning", "the value ends where the comment starts: 'see http:'"}},
       "Beacon1Text",
       std::string("see http:\0", 10) + GetField(image, "Beacon1Text").substr(10)},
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
  std::string path_h = GetField(image, "Beacon1Path");
  // Numbers wrap at the width of their field: 300 - 256 = 44 in one byte, 70000 - 65536 = 4464 =
  // 0x1170 in two, stored low byte first as 70 11. An SSID that is set to 0 is stored as 0x60,
  // while one that is kept is cut to its SSID bits, hence the zero byte after XY9Z and TRACE. What
  // follows the sixth character of ABCDEFGH-3 is not read, so its SSID is 0 and not 3.
  const Case cases[] = {
      {"text too long",
       WithTexts("InfoText = " + std::string(81, 'i') + "\n"),
       1,
       {{1, "warning", "longer than the 80 bytes InfoText takes: the image keeps its Info text"}},
       "InfoText",
       GetField(image, "InfoText")},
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
       GetField(image, "Retry")},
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
  // The expected paths start from the image's field and replace only the bytes pergolt writes, so
  // the comparison also shows that the rest is left alone.
  std::string nine = GetField(image, "Beacon1Path");
  std::string entries;
  // An entry is one letter, five blanks of padding and the SSID byte, 7 bytes in all; A to H fill
  // the 56 bytes replaced below.
  for (char c = 'A'; c <= 'H'; ++c) entries += std::string(1, c) + "     \x60";
  nine.replace(0, 56, entries);
  // Byte 56 comes right after eight entries of 7 bytes and must be zero; the ninth callsign, I,
  // leaves no trace.
  nine[56] = '\0';
  std::string blank = GetField(image, "Beacon1Path");
  // "A, ,B" gives three entries, as the blank one repeats A. The literal is split after each 0x60,
  // since the A or B that follows would be read as part of the escape.
  blank.replace(0, 21,
                "A     \x60"
                "A     \x60"
                "B     \x60");
  // Behind the last of three entries, at 3 * 7 = 21, six zero bytes take the place of the next
  // entry's characters. Its SSID byte, at 27, keeps what the image had.
  blank.replace(21, 6, std::string(6, '\0'));
  std::string refused = GetField(image, "Beacon1Path");
  // A-3 is stored with 0x66. B's SSID 16 is refused, so B takes the byte of the entry before and
  // ends in 0x66 as well.
  refused.replace(0, 14,
                  "A     \x66"
                  "B     \x66");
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
       {{1, "error", "the value ',' holds no callsign: pergolt stops here"},
        {2, "note", "SysopPassword will not be applied: pergolt stops at Beacon1Path on line 1"},
        {3, "note", "InfoText will not be applied"},
        {4, "note", "Beacon1Text will not be applied"},
        {5, "note", "Beacon2Text will not be applied"},
        {6, "note", "Beacon3Text will not be applied"}},
       "Beacon1Path",
       GetField(image, "Beacon1Path"),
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

// Where what pergolt stores differs from what the line seems to say.
TEST_F(CheckTest, WhatTheLineSeemsToSay) {
  const std::string image = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  std::string paths = GetField(image, "Beacon1Path");
  // 4294967303 is 2^32 + 7 and wraps to SSID 7, stored as 0x60 + 14 = 0x6E. RELAY-2-16 is read as
  // far as the 2, which gives 0x64, and the "x" of ID-x counts as 0, which gives 0x60.
  paths.replace(0, 21,
                "WIDE  \x6E"
                "RELAY \x64"
                "ID    \x60");
  paths.replace(21, 6, std::string(6, '\0'));
  std::string talven = GetField(image, "TalvenCall");
  // The key is matched without regard to case and ends at TALVENCall, so "Substitution 5" is its
  // value: cut to six characters, in capitals, with SSID 0.
  talven.replace(0, 7, "SUBSTI\x60");
  talven[56] = '\0';
  std::string zero_text = GetField(image, "Beacon1Text");
  // The zero byte ends the line, so just "ab" and its terminator are written; from byte 3 on the
  // old text remains.
  zero_text.replace(0, 3, std::string("ab\0", 3));
  // In the quoted callsign the opening quote takes one of the six places, so '"AB1CD' fills them
  // all and the closing quote is left over after the SSID. For the quoted password the message is
  // masked, but the bytes in the image are compared in full.
  const Case cases[] = {
      {"quoted callsign",
       WithTexts("DigipeaterCallsign = \"AB1CD-7\"\n"),
       1,
       {{1, "warning",
         "the quote becomes part of the callsign: pergolt stores '\"AB1CD' with SSID 7"},
        {1, "warning",
         "text after the SSID: pergolt stores '\"AB1CD' with SSID 7 and ignores '\"'"}},
       "DigipeaterCallsign",
       "\"AB1CD\x6E"},
      {"text after the SSID",
       WithTexts("BeaconDestination = AB1CD-7x\n"),
       1,
       {{1, "warning", "text after the SSID: pergolt stores 'AB1CD' with SSID 7 and ignores 'x'"}},
       "BeaconDestination",
       "AB1CD \x6E"},
      {"SSID not a number",
       WithTexts("AuxDestination = AB1CD-abc\n"),
       1,
       {{1, "warning", "the SSID 'abc' is not a number: pergolt stores 'AB1CD' with SSID 0"}},
       "AuxDestination",
       "AB1CD \x60"},
      {"path entries",
       WithTexts("Beacon1Path = WIDE-4294967303,RELAY-2-16,ID-x\n"),
       1,
       {{1, "warning", "entry 1: SSID 4294967303 wraps around: pergolt stores 'WIDE' with SSID 7"},
        {1, "warning",
         "entry 2: text after the SSID: pergolt stores 'RELAY' with SSID 2 and ignores '-16'"},
        {1, "warning", "entry 3: the SSID 'x' is not a number: pergolt stores 'ID' with SSID 0"}},
       "Beacon1Path",
       paths},
      {"characters outside A to Z and 0 to 9",
       WithTexts("UIFloodCall = ab.cd\n"),
       1,
       {{1, "warning",
         "characters other than A to Z and 0 to 9: pergolt stores 'AB.CD' with SSID 0"}},
       "UIFloodCall",
       "AB.CD \x60"},
      {"a key running into a longer key",
       WithTexts("TALVENCallSubstitution 5\n"),
       1,
       {{1, "warning",
         "the key name runs into its value: pergolt sets TalvenCall to 'Substitution 5'"},
        {1, "warning",
         "entry 1: 'Substitution' is longer than six characters: pergolt stores 'SUBSTI' with SSID "
         "0"}},
       "TalvenCall",
       talven},
      {"a text key running into its value",
       WithTexts("InfoTextual words\n"),
       1,
       {{1, "warning", "the key name runs into its value: pergolt sets InfoText to 'ual words'"}},
       "InfoText",
       std::string("ual words\0", 10) + GetField(image, "InfoText").substr(10)},
      {"a number key running into its value",
       WithTexts("DigipeaterEnable5\n"),
       1,
       {{1, "warning", "the key name runs into its value: pergolt sets DigipeaterEnable to '5'"}},
       "DigipeaterEnable",
       std::string("\x05\0", 2)},
      {"a zero byte in a line",
       WithTexts(std::string("Beacon1Text = ab\0cd\n", 20)),
       1,
       {{1, "warning",
         "a zero byte at character 17 ends the line for pergolt: the 2 bytes after it are lost"}},
       "Beacon1Text",
       zero_text},
      {"a /* after a value that hides keys",
       WithTexts("TxDelay = 5 /* ms\nFrack = 3\nRetry = 4\n*/\n"),
       1,
       {{1, "note", "the value ends where the comment starts: '5 '"},
        {1, "warning",
         "the '/*' after the value opens a block comment that hides 2 lines that set Frack, "
         "Retry"}},
       "Frack",
       GetField(image, "Frack")},
      {"a /* at a line's start",
       WithTexts("/*\nFrack = 3\n*/\n"),
       0,
       {{1, "note", "this block comment hides 1 line that set keys (Frack)"}},
       "Frack",
       GetField(image, "Frack")},
      {"quotes in a text",
       WithTexts("Beacon2Text = \"hi\"\n"),
       0,
       {{1, "note", "the quotes are part of the text: pergolt stores '\"hi\"'"}},
       "Beacon2Text",
       std::string("\"hi\"\0", 5) + GetField(image, "Beacon2Text").substr(5)},
      {"quotes in the password",
       WithTexts("SysopPassword = \"pw\"\n"),
       0,
       {{1, "note", "the quotes are part of the text: pergolt stores ********"}},
       "SysopPassword",
       std::string("\"pw\"\0", 5) + GetField(image, "SysopPassword").substr(5)},
  };
  for (const auto& c : cases) Check(c);
  // Keeps the comparison from passing by doing nothing: if check's wording changed so that no
  // claim was recognized, the cases above could still pass.
  EXPECT_GE(claims_, 10);
}

TEST_F(CheckTest, ThePasswordIsShownOnlyWhenRevealed) {
  // The key runs straight into its value, and the value ends at the comment, so the password is
  // "secret " with the blank. The name is in the snippet, so WithTexts adds no second password
  // line.
  WriteFile(dir_.File("c.cfg"), WithTexts("SysopPasswordsecret /* x\n"));
  testsupport::RunOptions options;
  options.working_dir = dir_.path();
  auto r = testsupport::Run(testsupport::ToolProgram(), {"check", "c.cfg"}, options);
  EXPECT_EQ(r.exit_status, 1) << r.out;
  EXPECT_NE(r.out.find("pergolt sets SysopPassword to ********"), std::string::npos) << r.out;
  // The whole output is searched, not just the one message, so the word may not slip out through
  // another finding either.
  EXPECT_EQ(r.out.find("secret"), std::string::npos) << r.out;
  r = testsupport::Run(testsupport::ToolProgram(), {"check", "--reveal-secrets", "c.cfg"}, options);
  EXPECT_NE(r.out.find("pergolt sets SysopPassword to 'secret '"), std::string::npos) << r.out;

  // A password line longer than a line: its rest, read as a line of its
  // own, is still the password's.
  WriteFile(dir_.File("c.cfg"),
            WithTexts("SysopPassword = " + std::string(239, 'p') + "secretRest = x\n"));
  // "SysopPassword = " has 16 characters and the p's make it 255, so "secretRest = x" is read as a
  // line of its own. To check it looks like an unknown key, yet its name is a piece of the
  // password and has to be masked like a value.
  r = testsupport::Run(testsupport::ToolProgram(), {"check", "c.cfg"}, options);
  EXPECT_EQ(r.exit_status, 1) << r.out;
  EXPECT_NE(
      WithLineFeeds(r.out).find("c.cfg:1: warning: unknown key ********; the line is ignored\n"),
      std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("secret"), std::string::npos) << r.out;
  r = testsupport::Run(testsupport::ToolProgram(), {"check", "--reveal-secrets", "c.cfg"}, options);
  EXPECT_NE(r.out.find("unknown key 'secretRest'"), std::string::npos) << r.out;

  // A rest that sets a key: the key is named, the value neither quoted nor
  // given as the bytes it stores.
  WriteFile(dir_.File("c.cfg"),
            WithTexts("SysopPassword = " + std::string(239, 'p') + "Frack = 4321x\n"));
  // Here the rest is "Frack = 4321x", again from character 256 on. Naming Frack is allowed since
  // it is a known key, but the digits belong to the password line.
  r = testsupport::Run(testsupport::ToolProgram(), {"check", "c.cfg"}, options);
  EXPECT_NE(r.out.find("a line that sets Frack: ********"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("4321"), std::string::npos) << r.out;
  // The JSON document can give stored bytes in hexadecimal, a second way for the value to show:
  // 4321 is 0x10E1.
  r = testsupport::Run(testsupport::ToolProgram(), {"check", "--json", "c.cfg"}, options);
  EXPECT_EQ(r.out.find("4321"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("e110"), std::string::npos) << r.out;  // 4321, low byte first
  r = testsupport::Run(testsupport::ToolProgram(), {"check", "--reveal-secrets", "c.cfg"}, options);
  EXPECT_NE(r.out.find("'4321x' is not a plain decimal number: pergolt stores 4321"),
            std::string::npos)
      << r.out;
}

// ASCII text as an editor saves it as "Unicode" without a mark.
std::string Utf16WithoutMark(const std::string& text, bool big_endian) {
  std::string bytes;
  // Makes two bytes of each character: T becomes 54 00, or 00 54 with big_endian. That is right
  // for ASCII only, where the high byte is zero.
  for (char c : text) bytes += big_endian ? std::string(1, '\0') + c : c + std::string(1, '\0');
  return bytes;
}

// A file saved with a byte-order mark reads as pergolt reads it, from behind
// the mark; one saved as UTF-16 is refused as pergolt refuses it, and one
// saved as UTF-16 without a mark is named as that, not by its zero bytes.
TEST_F(CheckTest, EncodingMarksAreNamed) {
  const std::string utf16 =
      "TxDelay = 30\nSysopPassword = p\nInfoText = i\nBeacon1Text = 1\nBeacon2Text = 2\n"
      "Beacon3Text = 3\n";
  const std::string unmarked =
      "c.cfg: error: the file is UTF-16 without a byte-order mark: pergolt reads each line "
      "only up to its first zero byte and sets no key of it; save it as plain text (UTF-8 or "
      "ANSI)\n";
  const struct {
    std::string config;
    int status;
    // If it ends in a line feed the output must start with exactly this text, otherwise it may
    // stand anywhere in it. It must not be empty, as its last character is looked at.
    std::string out;
  } cases[] = {
      {"\xEF\xBB\xBFTxDelay = 300\n", 1,
       "c.cfg:1: warning: '300' is outside 0 to 255: pergolt stores 44\n"
       "c.cfg: note: the file starts with a UTF-8 byte-order mark: pergolt skips it\n"},
      {"\xEF\xBB\xBF", 0,
       "c.cfg: note: the file starts with a UTF-8 byte-order mark: pergolt skips it\n"},
      {std::string("\xFF\xFET\0x\0=\0001\0", 10), 2,
       "c.cfg: error: the file is UTF-16: pergolt refuses it and writes nothing; save it as "
       "plain text (UTF-8 or ANSI)\n"},
      {std::string("\xFE\xFF\0T", 4), 2, "c.cfg: error: the file is UTF-16"},
      {Utf16WithoutMark(utf16, false), 2, unmarked},
      {Utf16WithoutMark(utf16, true), 2, unmarked},
      // Only the first of two marks is skipped: the second starts the key.
      {"\xEF\xBB\xBF\xEF\xBB\xBFTxDelay = 1\n", 1, "c.cfg:1: warning: unknown key '\\xEF"},
      // A mark elsewhere is no mark.
      {"TxDelay = 1\n\xEF\xBB\xBF"
       "Frack = 2\n",
       1, "c.cfg:2: warning: unknown key '\\xEF"},
  };
  testsupport::RunOptions options;
  options.working_dir = dir_.path();
  for (const auto& c : cases) {
    // The files of up to 4 bytes, the lone mark and the short big-endian one, are written as they
    // are, so that nothing but the mark decides. The lone mark then still gets the notes on unset
    // texts.
    std::string config = c.config.size() > 4 ? WithTexts(c.config) : c.config;
    WriteFile(dir_.File("c.cfg"), config);
    auto r = testsupport::Run(testsupport::ToolProgram(), {"check", "c.cfg"}, options);
    r.out = WithLineFeeds(r.out);
    EXPECT_EQ(r.exit_status, c.status) << testsupport::Escaped(c.config) << "\n" << r.out;
    if (c.out.back() == '\n') {
      // Just the beginning is compared, because further findings, such as the notes on unset
      // texts, may follow the expected ones.
      EXPECT_EQ(r.out.substr(0, c.out.size()), c.out) << testsupport::Escaped(c.config);
    } else {
      EXPECT_NE(r.out.find(c.out), std::string::npos) << testsupport::Escaped(c.config) << r.out;
    }
  }
}

std::string HexOf(const std::string& bytes) {
  std::string hex;
  char two[3];
  // The loop variable is unsigned so that a byte such as 0xE9 prints as "e9"; a negative char
  // would be widened to an int and print as more digits than `two` can hold.
  for (unsigned char b : bytes) {
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return hex;
}

// -q leaves out the notes on text keys that no file sets, and only them,
// alone and in a network, as lines and as JSON.
TEST_F(CheckTest, QuietLeavesOutTheNotesOnUnsetTexts) {
  // Neither file sets SysopPassword, so a run without -q has a note to show in every case. The
  // mark at the start of site.cfg gives a note of another kind, which -q must keep.
  WriteFile(dir_.File("base.cfg"), "TxDelay = 300\nInfoText = i\n");
  WriteFile(dir_.File("site.cfg"),
            "\xEF\xBB\xBF"
            "DigipeaterCallsign = AB1CD\n");
  static const struct {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"check", "-q", "base.cfg"},
       1,
       "base.cfg:1: warning: '300' is outside 0 to 255: pergolt stores 44\n"},
      {{"check", "--quiet", "site.cfg"},
       0,
       "site.cfg: note: the file starts with a UTF-8 byte-order mark: pergolt skips it\n"},
      {{"check", "base.cfg", "site.cfg", "-q"},
       1,
       "base.cfg:1: warning: '300' is outside 0 to 255: pergolt stores 44\n"
       "site.cfg: note: the file starts with a UTF-8 byte-order mark: pergolt skips it\n"},
  };
  testsupport::RunOptions options;
  options.working_dir = dir_.path();
  for (const auto& c : cases) {
    auto r = testsupport::Run(testsupport::ToolProgram(), c.args, options);
    EXPECT_EQ(r.exit_status, c.status) << c.args[2];
    // The whole output has to match, so a note too many fails here just as a missing warning does.
    EXPECT_EQ(WithLineFeeds(r.out), c.out) << c.args[2];
    auto loud = c.args;
    // Drops the quiet option wherever it stands to get the same run with the notes. Each row must
    // hold such an argument, as erase needs an element to remove.
    loud.erase(std::find_if(loud.begin(), loud.end(), [](auto& a) { return a[0] == '-'; }));
    r = testsupport::Run(testsupport::ToolProgram(), loud, options);
    // Shows that the note was really there to be left out, and that the silence above comes from
    // the option and not from the files.
    EXPECT_NE(r.out.find("note: SysopPassword is not set"), std::string::npos) << r.out;
    loud.push_back("--json");
    r = testsupport::Run(testsupport::ToolProgram(), loud, options);
    EXPECT_NE(r.out.find("SysopPassword is not set"), std::string::npos) << r.out;
    auto json = c.args;
    json.push_back("--json");
    r = testsupport::Run(testsupport::ToolProgram(), json, options);
    EXPECT_EQ(r.exit_status, c.status);
    EXPECT_EQ(r.out.find("is not set"), std::string::npos) << r.out;
    // The status is part of the document too and must be the one the program exits with.
    EXPECT_NE(r.out.find("\"status\": " + std::to_string(c.status)), std::string::npos) << r.out;
  }
}

// The lines and the JSON document are two renderings of one list of
// records: each record shows in both, in the same order, with the same
// words, and the JSON adds its key and what pergolt stores in that key.
TEST_F(CheckTest, JsonAndLinesRenderTheSameRecords) {
  // Chosen to bring out different shapes of record: a wrapped number, an unknown key and quotes to
  // escape; a masked password before a comment that hides a line; a path that stops pergolt, with
  // a byte that is not valid UTF-8 after it; and an empty file, which has just notes on the file
  // as a whole.
  static const char* const configs[] = {
      "TxDelay = 300\nFoo = 1\nBeacon1Text = \"q\"\n",
      "SysopPassword = s3cret /* x\nTxDelay = 1\n*/\nDigipeaterCallsign = AB1CD-16\n",
      "TxDelay = 5\nNorthPath = ,\ntxdelay = 6\nInfoText = \xE9\n",
      "",
  };
  testsupport::RunOptions options;
  options.working_dir = dir_.path();
  for (const char* config : configs) {
    WriteFile(dir_.File("c.cfg"), config);
    Collect collect;
    pergolt_tool::CheckConfiguration(config, false, collect);
    auto lines = testsupport::Run(testsupport::ToolProgram(), {"check", "c.cfg"}, options);
    auto json = testsupport::Run(testsupport::ToolProgram(), {"check", "--json", "c.cfg"}, options);
    lines.out = WithLineFeeds(lines.out);
    json.out = WithLineFeeds(json.out);
    // The document is put together here by hand, so its layout, the order of its members and its
    // line breaks are fixed by this test; changing them in the tool means changing them here.
    std::string expected_lines, expected_json = "{\"config\": \"c.cfg\", \"findings\": [";
    const char* comma = "";
    for (const auto& d : collect.records) {
      const char* severity = pergolt_tool::SeverityName(d.severity);
      expected_lines += "c.cfg:" + (d.line ? std::to_string(d.line) + ":" : std::string()) + " " +
                        severity + ": " + d.message + "\n";
      // null is written bare, without quotes, where a record has no field or no stored bytes.
      std::string key = d.field ? pergolt_tool::JsonString(d.field->key) : "null";
      std::string stored = d.stored ? "\"" + HexOf(d.stored->bytes) + "\"" : "null";
      std::string image_bits = d.stored ? "\"" + HexOf(d.stored->image_bits) + "\"" : "null";
      expected_json +=
          std::string(comma) + "\n  {\"file\": \"c.cfg\", \"line\": " + std::to_string(d.line) +
          ", \"severity\": \"" + severity +
          "\", \"site\": null, \"message\": " + pergolt_tool::JsonString(d.message) +
          ", \"key\": " + key + ", \"stored\": " + stored + ", \"image_bits\": " + image_bits + "}";
      comma = ",";
    }
    // The status comes from the run that printed lines, so the two forms must agree on it inside
    // the document as well as in the exit status checked below.
    expected_json += "\n], \"status\": " + std::to_string(lines.exit_status) + "}\n";
    EXPECT_EQ(lines.out, expected_lines) << testsupport::Escaped(config);
    EXPECT_EQ(json.out, expected_json) << testsupport::Escaped(config);
    EXPECT_EQ(json.exit_status, lines.exit_status) << testsupport::Escaped(config);
    // A run that stops writes nothing: no record claims bytes.
    if (std::string(config).find("NorthPath = ,") != std::string::npos) {
      for (const auto& d : collect.records) EXPECT_FALSE(d.stored) << d.message;
    }
    // Neither rendering shows the password, as text or as bytes.
    EXPECT_EQ(json.out.find("s3cret"), std::string::npos) << json.out;
    EXPECT_EQ(json.out.find(HexOf("s3cret")), std::string::npos) << json.out;
  }
}

// Configurations made of the mistakes people make, at random: every claim
// of what pergolt stores must be what pergolt then stores.
TEST_F(CheckTest, GeneratedConfigurationsKeepCheckToItsWord) {
  // A fixed seed, so that a failing configuration comes up again when the same build is run again.
  std::mt19937 random(1322);
  auto pick = [&](std::initializer_list<const char*> from) {
    return std::string(from.begin()[random() % from.size()]);
  };
  // Joins a name with an ending, so mistakes also meet in pairs: ABCDEFGH with -16 is both too
  // long and has an SSID out of range. The name is never empty, which the paths below rely on.
  auto call = [&] {
    return pick({"ab1cd", "\"AB1CD", "AB.CD", "ABCDEFGH", "x", "N0CALL", "é1"}) +
           pick({"", "-7", "-15", "-16", "-abc", "-7x", "- 7", "-4294967303", "-", "--1", " Z",
                 "-2-16", "\""});
  };
  testsupport::ValueMakers make;
  make.callsign = call;
  make.path = [&] {
    std::string value;
    // 1 to 10 entries, so some paths go past the eight that are stored. Extra commas and blanks
    // make empty places, but each entry holds a name, so no path is without a callsign and stops
    // pergolt.
    for (unsigned i = 1 + random() % 10; i > 0; --i) {
      value += pick({"", ",", " "}) + call() + (i > 1 ? pick({",", ",,", ", "}) : "");
    }
    return value;
  };
  // 300 is too large for a one-byte field, 70000 for a two-byte one, and 4294967297 is 2^32 + 1;
  // the rest vary sign, leading zeros, blanks and trailing letters.
  make.number = [&] {
    return pick(
        {"30", "300", "-1", "0x20", "12abc", "007", "+5", "4294967297", "70000", "-0", " 9 "});
  };
  make.text = [&] { return pick({"text", "\"quoted\"", "a \"b\" c", ""}); };
  make.separator = [&] { return pick({" = ", "=", " "}); };
  const int cases = testsupport::CountFromEnvironment("PERGOLT_CASES", 60);
  int rounds = 0;
  for (; rounds < cases; ++rounds) {
    std::string config = testsupport::RandomConfiguration(random, make);
    // The findings are not predicted here, but pergolt must still exit with 0, the default of
    // pergolt_status. A maker that produced a value pergolt stops at would fail this test.
    Check({"generated", config, -1, {}, nullptr, ""});
  }
  // On average more than five claims a round must have been compared, over 300 in 60 rounds, so
  // the test cannot pass on configurations about which check claims next to nothing.
  EXPECT_GT(claims_, rounds * 5);
}

}  // namespace
