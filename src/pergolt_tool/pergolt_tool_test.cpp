// pergolt-tool run as a user would, checked against what pergolt itself then
// does with the same files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "callsign/callsign.h"
#include "image/config_block.h"
#include "image/fields.h"
#include "testsupport/image_bytes.h"
#include "testsupport/run.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::GetField;
using testsupport::ReadFile;
using testsupport::SetField;
using testsupport::WriteFile;

// A random image whose every field a configuration file can express.
std::string ExpressibleImage(std::mt19937& random) {
  // Takes one character of `from` at random.
  auto pick = [&](const std::string& from) { return from[random() % from.size()]; };
  const std::string call_chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // Has no slash, asterisk or line feed: a text with a comment mark or a line break in it does not
  // come back through a configuration file, as ExportNamesWhatWillNotComeBack shows.
  const std::string text_chars = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123456789 .,:;!?-_=+#'()";
  // Makes a callsign of one to six characters, filled up with blanks: a length of 3 may give "Q7B"
  // and three blanks. With an SSID the record is seven bytes, without one, as for an alias, six.
  auto record = [&](bool with_ssid) {
    std::size_t length = 1 + random() % 6;
    std::string r;
    for (std::size_t i = 0; i < 6; ++i) r += i < length ? pick(call_chars) : ' ';
    if (with_ssid) {
      r += static_cast<char>(
          callsign::SsidByte(static_cast<int>(random() % (callsign::kMaxSsid + 1))));
    }
    return r;
  };
  std::string image(1400, '\0');
  // Fills the bytes outside the fields with noise too, so that the round trip also shows whether
  // pergolt leaves those alone.
  for (char& c : image) c = static_cast<char>(random());
  // The noise has overwritten the signature's place, and without a signature the programs would
  // refuse the image.
  image.replace(image::kBlockOffset, image::kSignatureSize, image::kSignature);
  for (const image::Field& f : image::kFields) {
    std::string bytes;
    switch (f.kind) {
      case image::FieldKind::kCallsign:
        bytes = record(true);
        break;
      case image::FieldKind::kAlias:
        bytes = record(false);
        break;
      case image::FieldKind::kPath: {
        // Gives 0 to 8 entries, so empty and full lists both occur. A list takes 8 times 7 bytes
        // and a closing zero byte, 57 in all.
        std::size_t entries = random() % 9;
        for (std::size_t i = 0; i < 8; ++i) {
          // Six zero characters mark an unused entry. Its seventh byte is noise, which the round
          // trip must still bring back unchanged.
          bytes += i < entries ? record(true) : std::string(6, '\0') + static_cast<char>(random());
        }
        bytes += '\0';
        break;
      }
      case image::FieldKind::kNumber8:
      case image::FieldKind::kNumber16:
        for (std::size_t i = 0; i < f.width; ++i) bytes += static_cast<char>(random());
        break;
      case image::FieldKind::kText: {
        // At most one less than the width, which leaves room for the terminator: a field of 81
        // bytes gets a text of 0 to 80.
        std::size_t length = random() % f.width;
        for (std::size_t i = 0; i < length; ++i) bytes += pick(text_chars);
        while (!bytes.empty() && bytes[0] == ' ') bytes[0] = 'x';
        // Ends the text; the noise that then fills the field lies after the terminator, where it
        // is no part of the value but must survive the round trip.
        bytes += '\0';
        while (bytes.size() < f.width) bytes += static_cast<char>(random());
        break;
      }
    }
    SetField(image, f.key, bytes);
  }
  return image;
}

// Runs the tool and pergolt in one temporary folder, so that a test can let the tool predict or
// export and then see what pergolt does with the same files.
class CompanionTest : public ::testing::Test {
 protected:
  CompanionTest() { chmod(dir_.path().c_str(), 0755); }

  testsupport::RunResult RunTool(const std::vector<std::string>& args) {
    return testsupport::RunIn(dir_.path(), testsupport::ToolProgram(), args);
  }
  testsupport::RunResult Pergolt(const std::string& image, const std::string& config) {
    return testsupport::RunIn(dir_.path(), testsupport::PergoltProgram(), {image, config});
  }
  std::string Path(const std::string& name) { return dir_.File(name); }
  // The field lines of `show`, without the header that names the image.
  std::string ShownFields(const std::string& image) {
    // Secrets are revealed so that comparing two images also compares their passwords, which would
    // otherwise look alike behind the mask.
    auto r = RunTool({"show", "--reveal-secrets", image});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    // The first line names the image file, so it would differ between two images with equal
    // fields.
    return r.out.substr(r.out.find('\n') + 1);
  }

  testsupport::TempDir dir_;
};

TEST_F(CompanionTest, HelpVersionAndCommandLineErrors) {
  // Each case checks the status and a piece of each stream: help that is asked for goes to
  // standard output with 0, while a wrong command line gives 64 and its message on standard error.
  static const struct {
    std::vector<std::string> args;
    int status;
    const char* out_has;
    const char* err_has;
  } cases[] = {
      {{"--help"}, 0, "usage: pergolt-tool COMMAND", ""},
      {{}, 64, "", "usage: pergolt-tool COMMAND"},
      {{"--version"}, 0, "pergolt-tool " PERGOLT_VERSION "\n", ""},
      {{"help", "diff"}, 0, "exit status: 0 nothing would change", ""},
      {{"export", "--help"}, 0, "-o FILE", ""},
      {{"frobnicate"}, 64, "", "pergolt-tool: error: no command 'frobnicate'"},
      {{"help", "frobnicate"}, 64, "", "pergolt-tool: error: no command 'frobnicate'"},
      {{"show"}, 64, "", "pergolt-tool: error: usage: pergolt-tool show IMAGE"},
      {{"show", "--backup", "x"}, 64, "", "'show' has no option --backup"},
      {{"export", "x", "-o"}, 64, "", "-o needs a file name"},
      {{"show", "missing.img"}, 2, "", "pergolt-tool: error: cannot find image missing.img\n"},
  };
  for (const auto& c : cases) {
    auto r = RunTool(c.args);
    std::string name = c.args.empty() ? "(none)" : c.args[0];
    EXPECT_EQ(r.exit_status, c.status) << name;
    EXPECT_NE(r.out.find(c.out_has), std::string::npos) << name << ": " << r.out;
    EXPECT_NE(r.err.find(c.err_has), std::string::npos) << name << ": " << r.err;
    // Neither stream may hold a bell character.
    EXPECT_EQ(r.out.find('\a'), std::string::npos);
    EXPECT_EQ(r.err.find('\a'), std::string::npos);
  }
}

TEST_F(CompanionTest, ShowListsTheFieldsAndHidesThePassword) {
  WriteFile(Path("ex.img"), ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img"));
  auto r = RunTool({"show", "ex.img"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_NE(r.out.find("DigipeaterCallsign     callsign N0CALL-1\n"), std::string::npos);
  EXPECT_NE(r.out.find("LinkCheck              number16 300\n"), std::string::npos);
  EXPECT_NE(r.out.find("InfoText               text     \"Example digipeater\"\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("SysopPassword          text     ********\n"), std::string::npos);
  EXPECT_EQ(r.out.find("changeme"), std::string::npos);
  // With the secrets revealed the password does appear, so the check before this one fails if the
  // mask is lost, not merely if the field is.
  EXPECT_NE(ShownFields("ex.img").find("\"changeme\""), std::string::npos);
  // Block order: TalvenCall before BudList, DuplicateSuppression after LoopSuppression.
  EXPECT_LT(r.out.find("TalvenCall"), r.out.find("BudList"));
  EXPECT_LT(r.out.find("DuplicateSuppression"), r.out.find("HandleUISSID"));

  // At 100 bytes the file is long enough to hold bytes 59 to 66, so it is refused for what they
  // hold and not for its length.
  WriteFile(Path("bad.img"), std::string(100, 'x'));
  r = RunTool({"show", "bad.img"});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.err,
            "pergolt-tool: error: bad.img is not a TALVEN 1.9 image: bytes 59 to 66 do "
            "not hold \"TALVEN19\"\n");
}

// The JSON goes through a real parser; what it yields is compared with the
// image's bytes.
TEST_F(CompanionTest, ShowJsonParses) {
  // A fixed seed gives the same image in each run, so a failure can be repeated.
  std::mt19937 random(7);
  std::string image = ExpressibleImage(random);
  // Seven bytes that JSON must escape or that lie outside plain ASCII, then 74 of 0xEE: 81 bytes
  // fill the field without a terminator, so the value is the whole field.
  SetField(image, "InfoText", std::string("\"q\\\x01\x7F\x80\xFF", 7) + std::string(74, '\xEE'));
  // Lower-case characters, and an SSID byte whose upper bits are unusual: 0xEF shifted right by
  // one is 0x77, and its low four bits give SSID 7. The check on this key below expects both to be
  // flagged.
  SetField(image, "BeaconDestination", "ab1cd \xEF");
  WriteFile(Path("i.img"), image);
  for (bool reveal : {false, true}) {
    std::vector<std::string> args = {"show", "--json", "i.img"};
    if (reveal) args.push_back("--reveal-secrets");
    auto r = RunTool(args);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    WriteFile(Path("show.json"), r.out);
    // Prints a line a field: key, offset, value and number of flags. The JSON gives each byte of a
    // text as the character of the same number, so Latin-1 turns it back into bytes; as hex,
    // blanks and line feeds in a value cannot break up the line.
    auto py = testsupport::Run("/usr/bin/env",
                               {"python3", "-c",
                                "import json,sys\n"
                                "d=json.load(open(sys.argv[1]))\n"
                                "for f in d['fields']:\n"
                                "  v=f['value']\n"
                                "  v=v.encode('latin-1').hex() if isinstance(v,str) else 'n%d'%v\n"
                                "  print(f['key'],f['offset'],v,len(f['flags']))\n",
                                Path("show.json")});
    ASSERT_EQ(py.exit_status, 0) << py.err;
    std::string expected;
    std::vector<const image::Field*> order;
    for (const image::Field& f : image::kFields) order.push_back(&f);
    // show lists the fields in the order of the block, so the expected lines are put in order of
    // offset, whatever the table's order is.
    std::sort(order.begin(), order.end(),
              [](const image::Field* a, const image::Field* b) { return a->offset < b->offset; });
    for (const image::Field* f : order) {
      std::string bytes = GetField(image, *f), value;
      auto hex = [](const std::string& s) {
        std::string h;
        char two[3];
        // The loop's unsigned char matters: a negative char would be widened with its sign, and
        // 0xEE would print as ffffffee, cut to "ff" by the buffer.
        for (unsigned char c : s) std::snprintf(two, sizeof two, "%02x", c), h += two;
        return h;
      };
      if (f->kind == image::FieldKind::kNumber8) {
        value = "n" + std::to_string(static_cast<unsigned char>(bytes[0]));
      } else if (f->kind == image::FieldKind::kNumber16) {
        // The low byte comes first: 300 is stored as 0x2C 0x01, and 44 plus 1 times 256 is 300.
        value = "n" + std::to_string(static_cast<unsigned char>(bytes[0]) |
                                     (static_cast<unsigned char>(bytes[1]) << 8));
      } else if (f->kind == image::FieldKind::kText) {
        // The password's mask is expected unless secrets are revealed. Without a terminator find
        // gives npos, which std::min brings down to the field's size.
        value = std::string(f->key) == "SysopPassword" && !reveal
                    ? hex("********")
                    : hex(bytes.substr(0, std::min(bytes.find('\0'), bytes.size())));
      } else {
        continue;  // callsigns and lists: their text forms are checked elsewhere
      }
      expected += std::string(f->key) + " " + std::to_string(f->offset) + " " + value;
    }
    std::string got;
    for (std::size_t start = 0; start < py.out.size();) {
      std::size_t end = py.out.find('\n', start);
      std::string line = py.out.substr(start, end - start);
      start = end + 1;
      std::string key = line.substr(0, line.find(' '));
      const image::Field* f = image::FindField(key.c_str());
      ASSERT_NE(f, nullptr) << line;
      if (std::string(key) == "BeaconDestination") {
        // The hex spells "ab1cd-7": the value keeps the lower case, and the final 2 counts the
        // flags.
        EXPECT_EQ(line, "BeaconDestination 21 " + std::string("61623163642d37") + " 2");
      }
      // Must leave out the same kinds as the loop that builds `expected`, or the two strings could
      // not match.
      if (f->kind == image::FieldKind::kCallsign || f->kind == image::FieldKind::kAlias ||
          f->kind == image::FieldKind::kPath) {
        continue;
      }
      // Drops the number of flags, which `expected` does not hold. Both strings run on without
      // line feeds, so they are compared as one.
      got += line.substr(0, line.rfind(' '));
    }
    EXPECT_EQ(got, expected);
  }
}

// Export, then pergolt with the export: the same image comes back byte for
// byte, and another image then shows the same fields.
TEST_F(CompanionTest, ExportRoundTripsThroughPergolt) {
  // The fixed seed makes each run go through the same 40 pairs of images.
  std::mt19937 random(20261222);
  for (int round = 0; round < 40; ++round) {
    std::string image = ExpressibleImage(random);
    WriteFile(Path("a.img"), image);
    // An unrelated image, so that a key missing from the export shows up as a field that keeps b's
    // value.
    WriteFile(Path("b.img"), ExpressibleImage(random));
    auto exported = RunTool({"export", "a.img", "-o", "a.cfg"});
    ASSERT_EQ(exported.exit_status, 0) << "round " << round << ": " << exported.err;
    ASSERT_EQ(Pergolt("a.img", "a.cfg").exit_status, 0);
    // The whole file is compared, so this also catches a change outside the fields or after a
    // text's terminator.
    EXPECT_TRUE(ReadFile(Path("a.img")) == image) << "round " << round;
    ASSERT_EQ(Pergolt("b.img", "a.cfg").exit_status, 0);
    // Here the shown fields are compared and not the bytes: b has its own noise between and after
    // the values, which the export does not carry.
    EXPECT_EQ(ShownFields("b.img"), ShownFields("a.img")) << "round " << round;
  }
  struct stat st;
  ASSERT_EQ(stat(Path("a.cfg").c_str(), &st), 0);
  // The export holds the password in plain text, as b's revealed fields prove, so its owner alone
  // may read and write it.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(CompanionTest, ExportNamesWhatWillNotComeBack) {
  std::string blank_alias_call(6, ' ');
  // Each case puts into one field bytes that a configuration file cannot give back. Lengths are
  // passed with the strings because a literal would otherwise end at its first zero byte. In the
  // last case seven zero bytes end the list, a seven-byte entry follows it, and 43 more fill the
  // 57 bytes.
  static const struct {
    const char* name;
    const char* key;
    std::string bytes;
  } cases[] = {
      {"text with leading blanks", "InfoText", std::string("  x\0", 4)},
      {"text with */", "Beacon1Text", std::string("a */ b\0", 7)},
      {"text with a comment start", "Beacon2Text", std::string("a // b\0", 7)},
      // Without a line that closes it, the comment would hide every later key.
      {"text opening a comment", "Beacon1Text", std::string("a /* b\0", 7)},
      {"text with a line feed", "Beacon3Text", std::string("a\nb\0", 4)},
      {"text without terminator", "SysopPassword", std::string(81, 'p')},
      {"lower-case callsign", "BeaconDestination", "ab1cd \x60"},
      {"callsign SSID byte", "AuxDestination", "AB1CD \xEF"},
      {"blank alias", "DigipeaterAlias", blank_alias_call},
      {"list entry SSID byte", "NorthPath", "WIDE1 \x63"},
      {"entry after the end", "SouthPath",
       std::string(7, '\0') + "XY9Z  \x60" + std::string(43, '\0')},
  };
  std::mt19937 random(99);
  for (const auto& c : cases) {
    std::string image = ExpressibleImage(random);
    if (std::string(c.key) == "SouthPath") {
      SetField(image, c.key, std::string(57, '\0'));
    }
    SetField(image, c.key, c.bytes);
    WriteFile(Path("a.img"), image);
    auto r = RunTool({"export", "a.img", "-o", "a.cfg"});
    // Status 1 means written with warnings: the export is there, and pergolt takes it below.
    EXPECT_EQ(r.exit_status, 1) << c.name;
    // Only that field is named, and pergolt then changes only that field.
    std::string prefix = "pergolt-tool: warning: " + std::string(c.key) + ": ";
    EXPECT_EQ(r.err.rfind(prefix, 0), 0u) << c.name << ": " << r.err;
    // The first line feed is also the last character, so there is exactly one warning, and no
    // other field is named.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << c.name << ": " << r.err;
    if (std::string(c.key) != "SysopPassword") {
      EXPECT_EQ(r.err.find("ppp"), std::string::npos);
    }
    // The export goes back into the image it came from, so a field that it expresses fully must
    // keep its bytes.
    ASSERT_EQ(Pergolt("a.img", "a.cfg").exit_status, 0) << c.name;
    std::string after = ReadFile(Path("a.img"));
    for (const image::Field& f : image::kFields) {
      bool same = GetField(after, f) == GetField(image, f);
      bool named = std::string(f.key) == c.key;
      // The named field is left out of the comparison: the warning has said that it may change.
      if (!named) {
        EXPECT_TRUE(same) << c.name << ": " << f.key << " changed";
      }
    }
  }
}

// A field whose text form comes back but not its bytes: diff and export name
// the first byte that differs, with both values.
TEST_F(CompanionTest, SameFormOtherBytesNamesTheByte) {
  std::string image = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  // 0xEA and 0x6A differ in the top bit alone, and bits 1 to 4 give SSID 5 for both. The text is
  // AB1CD-5 either way, so only the byte tells the two records apart.
  SetField(image, "DigipeaterCallsign", "AB1CD \xEA");
  WriteFile(Path("a.img"), image);
  WriteFile(Path("c.cfg"), "DigipeaterCallsign = AB1CD-5\n");
  auto r = RunTool({"diff", "a.img", "c.cfg"});
  EXPECT_EQ(r.exit_status, 1) << r.err;
  // Only the start is compared, as notes about the texts that c.cfg does not set may follow.
  EXPECT_EQ(r.out.rfind("DigipeaterCallsign: AB1CD-5 -> AB1CD-5 (byte 6: 0xEA -> 0x6A)\n", 0), 0u)
      << r.out;
  // Exporting meets the same difference: the text AB1CD-5 is written, and reading it back stores
  // 0x6A in place of 0xEA.
  r = RunTool({"export", "a.img", "-o", "a.cfg"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.err,
            "pergolt-tool: warning: DigipeaterCallsign: reads back differently: byte 6 of the "
            "field, 0xEA, becomes 0x6A\n");
}

// What diff predicts is exactly what pergolt then changes.
TEST_F(CompanionTest, DiffPredictsWhatPergoltChanges) {
  // The status is 1 when a field would change and 0 when none would, even if keys are set: "same
  // values" names two keys with what the image already holds.
  static const struct {
    const char* name;
    std::string config;
    int status;
  } cases[] = {
      {"nothing set", "// nothing\n", 0},
      {"example", ReadFile(PERGOLT_SOURCE_DIR "/examples/example.cfg"), 1},
      {"same values", "TxDelay = 30\nDigipeaterCallsign = N0CALL-1\n", 0},
      {"empty alias", "DigipeaterAlias =\n", 1},
      {"SSID byte only", "Beacon1Path = WIDE1-1\n", 0},
      {"bad SSID", "DigipeaterCallsign = N0CALL-16\nFrack = 70000\n", 1},
      {"texts", "InfoText = x\nSysopPassword =\nBeacon1Text = " + std::string(71, 'l') + "\n", 1},
  };
  const std::string example = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  for (const auto& c : cases) {
    // Each case starts from the example again, because pergolt changes a.img further down.
    WriteFile(Path("a.img"), example);
    WriteFile(Path("c.cfg"), c.config);
    // The prediction must be taken before pergolt runs, while a.img still holds the old values.
    auto diff = RunTool({"diff", "--json", "a.img", "c.cfg"});
    EXPECT_EQ(diff.exit_status, c.status) << c.name << ": " << diff.err;
    WriteFile(Path("diff.json"), diff.out);
    auto py = testsupport::Run("/usr/bin/env",
                               {"python3", "-c",
                                "import json,sys\n"
                                "d=json.load(open(sys.argv[1]))\n"
                                "print(' '.join(sorted(c['key'] for c in d['changes'])))\n",
                                Path("diff.json")});
    ASSERT_EQ(py.exit_status, 0) << c.name << ": " << py.err << diff.out;
    ASSERT_EQ(Pergolt("a.img", "c.cfg").exit_status, 0) << c.name;
    // Once pergolt has applied the file, a second diff must find nothing left to change.
    EXPECT_TRUE(RunTool({"diff", "a.img", "c.cfg"}).exit_status == 0)
        << c.name << ": not idempotent";
    std::string after = ReadFile(Path("a.img"));
    // A set holds its keys sorted, as the Python script prints them, so the two lists can be
    // compared as text. Without changes both are a lone line feed.
    std::set<std::string> changed;
    for (const image::Field& f : image::kFields) {
      if (GetField(after, f) != GetField(example, f)) changed.insert(f.key);
    }
    std::string joined;
    for (const auto& k : changed) joined += (joined.empty() ? "" : " ") + k;
    EXPECT_EQ(py.out, joined + "\n") << c.name;
  }
}

TEST_F(CompanionTest, DiffReportsTheMergesMessagesAndNeverWrites) {
  const std::string example = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  WriteFile(Path("a.img"), example);
  // The image is made read-only, as diff needs no more than to read it.
  chmod(Path("a.img").c_str(), 0444);
  // The first two keys would change the image, but the list without a callsign makes pergolt write
  // nothing, so diff must print no change at all and give status 2.
  WriteFile(Path("c.cfg"), "DigipeaterAlias = N0CALL\nTxDelay = 31\nBudList = ,\n");
  auto r = RunTool({"diff", "a.img", "c.cfg"});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "pergolt-tool: error: BudList = ',' holds no callsign: pergolt stops there "
            "and writes nothing\n");
  // The alias now has the same characters as the callsign N0CALL-1, whose SSID does not count
  // here, so the last note is expected. The password's line shows that it changes, but hides both
  // values.
  WriteFile(Path("c.cfg"), "DigipeaterAlias = N0CALL\nTxDelay = 31\nSysopPassword = new\n");
  r = RunTool({"diff", "a.img", "c.cfg"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out,
            "DigipeaterAlias: RELAY -> N0CALL\n"
            "TxDelay: 30 -> 31\n"
            "SysopPassword: ******** -> ********\n"
            "note: InfoText is not set: the image keeps its Info text\n"
            "note: Beacon1Text is not set: the image keeps its Beacon 1 text\n"
            "note: Beacon2Text is not set: the image keeps its Beacon 2 text\n"
            "note: Beacon3Text is not set: the image keeps its Beacon 3 text\n"
            "note: callsign and alias will be equal; pergolt warns about it\n");
  EXPECT_TRUE(ReadFile(Path("a.img")) == example);
  r = RunTool({"diff", "--reveal-secrets", "a.img", "c.cfg"});
  EXPECT_NE(r.out.find("SysopPassword: \"changeme\" -> \"new\"\n"), std::string::npos);
  // A text too long is kept too, and the note names its line.
  WriteFile(Path("c.cfg"), "SysopPassword = new\nTxDelay = 31\nInfoText = " + std::string(81, 'x') +
                               "\nBeacon1Text = a\nBeacon2Text = b\n" + "Beacon3Text = c\n");
  r = RunTool({"diff", "a.img", "c.cfg"});
  EXPECT_EQ(r.out,
            "TxDelay: 30 -> 31\n"
            "SysopPassword: ******** -> ********\n"
            "Beacon1Text: \"Example image, not for use on the air\" -> \"a\"\n"
            "Beacon2Text: \"\" -> \"b\"\n"
            "Beacon3Text: \"\" -> \"c\"\n"
            "note: line 3: the text is longer than the 80 bytes InfoText takes: the image "
            "keeps its Info text\n");
}

TEST_F(CompanionTest, ApplyRunsPergoltsStepsWithAnyNames) {
  const std::string example = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  WriteFile(Path("a.img"), example);
  // The name begins with a dash, so it can be given only after "--", which ends the options. All
  // five text keys are set, so the run has no note to print and both streams must stay empty.
  WriteFile(Path("-c.cfg"),
            "TxDelay = 77\n"
            "SysopPassword = p\nInfoText = i\n"
            "Beacon1Text = 1\nBeacon2Text = 2\nBeacon3Text = 3\n");
  auto r = RunTool({"apply", "--backup", "--", Path("a.img"), "-c.cfg"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(ReadFile(Path("a.img.bak")) == example);
  // 77 is 0x4D, stored in one byte.
  EXPECT_EQ(GetField(ReadFile(Path("a.img")), *image::FindField("TxDelay")), "\x4D");

  // A backup that exists already stops the run before anything is written.
  std::string before = ReadFile(Path("a.img"));
  // Here "--" follows the first operand, so options and operands may be mixed up to that point.
  r = RunTool({"apply", "--backup", Path("a.img"), "--", "-c.cfg"});
  EXPECT_EQ(r.exit_status, 73);
  EXPECT_TRUE(ReadFile(Path("a.img")) == before);
  // The old backup must survive: by now a.img holds the changed values, and a second copy would
  // replace the only original.
  EXPECT_TRUE(ReadFile(Path("a.img.bak")) == example);

  // An empty `image` stands for a file that does not exist, and `err` is the start of the expected
  // message. The statuses tell the failures apart, and differ from diff's: the list without a
  // callsign gives 3 here and 2 there.
  const struct {
    const char* name;
    std::string image;
    std::string config;
    int status;
    std::string err;
  } cases[] = {
      {"missing image", "", "TxDelay = 1\n", 255, "pergolt-tool: error: cannot find image "},
      {"no signature", std::string(200, 'x'), "TxDelay = 1\n", 1,
       "pergolt-tool: error: " + Path("b.img") +
           " is not a TALVEN 1.9 image: bytes 59 to 66 do not hold \"TALVEN19\"\n"},
      {"path error", example, "BudList = ,\n", 3,
       "pergolt-tool: error: " + Path("b.cfg") +
           ":1: BudList = ',' holds no callsign: the run "
           "stops there; " +
           Path("b.img") + " is left as it was\n"},
      {"texts not set", example, "TxDelay = 1\n", 0,
       "pergolt-tool: note: " + Path("b.cfg") +
           " sets no SysopPassword; the image keeps its text\n"},
  };
  for (const auto& c : cases) {
    std::string name = Path(c.image.empty() ? "missing.img" : "b.img");
    if (!c.image.empty()) WriteFile(name, c.image);
    WriteFile(Path("b.cfg"), c.config);
    r = RunTool({"apply", name, Path("b.cfg")});
    EXPECT_EQ(r.exit_status, c.status) << c.name;
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << c.name << ": " << r.err;
    // A run that fails must leave the image byte for byte as it was; for the missing image there
    // is no file to compare.
    if (c.status != 0 && !c.image.empty()) {
      EXPECT_TRUE(ReadFile(name) == c.image) << c.name;
    }
  }
}

}  // namespace
