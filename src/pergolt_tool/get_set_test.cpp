// get and set, against show's values and against pergolt run with the same
// lines.
#include <gtest/gtest.h>

#include "pergolt_tool/network_fixture.h"

namespace network_test {
namespace {

// Runs get and set on image files in the fixture's directory and checks the exit status, both
// output streams and the bytes left on disk. What get prints is held against literal text. What
// set writes is held against a second copy of the same image, merged by Pergolt from a
// configuration file with the same lines, so equal bytes are the proof. A refused set must leave
// the image as ExampleImage() made it.
class GetSetTest : public NetworkTest {};

TEST_F(GetSetTest, GetPrintsEachValueBare) {
  Write("a.img", ExampleImage());
  // The key names are matched without regard to case or to blanks around them, as "txdelay" and "
  // InfoText " show. The values come out in the order of the arguments.
  static const struct {
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
  } cases[] = {
      {{"get", "a.img", "DigipeaterCallsign", "txdelay", " InfoText "},
       0,
       "N0CALL-1\n30\nExample digipeater\n",
       ""},
      {{"get", "a.img", "SysopPassword"}, 0, "********\n", ""},
      {{"get", "a.img", "SysopPassword", "--reveal-secrets"}, 0, "changeme\n", ""},
      {{"get", "a.img", "TxDelai"}, 64, "", "no key is called 'TxDelai' (did you mean 'TxDelay'?)"},
      {{"get", "a.img", "TxDelay", "--json"},
       0,
       "{\"image\": \"a.img\", \"values\": [\n  {\"key\": \"TxDelay\", \"kind\": \"number8\", "
       "\"value\": 30}\n]}\n",
       ""},
      {{"get", "missing.img", "TxDelay"}, 2, "", "cannot find image missing.img"},
  };
  for (const auto& c : cases) {
    auto r = Tool(c.args);
    EXPECT_EQ(r.exit_status, c.status) << c.args[2] << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << c.args[2];
    // The err column is a piece to be found somewhere in stderr. An empty one is found at position
    // 0 of any text, so those rows say nothing about stderr.
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args[2] << "\n" << r.err;
  }
}

// set is apply with one line a value: the image ends as pergolt leaves it.
TEST_F(GetSetTest, SetIsPergoltWithThoseLines) {
  Write("a.img", ExampleImage());
  Write("b.img", ExampleImage());
  Write("b.cfg", "TxDelay = 300\nInfoText = Hill top, \"north\"  \nBeacon2Path =\n");
  ASSERT_EQ(Pergolt("b.img", "b.cfg"), 0);
  // 300 does not fit TxDelay, so --as-stored is needed for set to write at all; the value that
  // lands in the image is 300 - 256 = 44.
  auto r = Tool({"set", "a.img", "TxDelay=300", "infotext=Hill top, \"north\"  ",
                 "Beacon2Path=", "--backup", "--as-stored"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err,
            "pergolt-tool: warning: TxDelay: '300' is outside 0 to 255: pergolt stores 44\n");
  // Beacon2Path was given last and is listed first, so the report does not follow the order of the
  // arguments.
  EXPECT_EQ(r.out,
            "Beacon2Path: WIDE2-2 -> (empty)\nTxDelay: 30 -> 44\n"
            "InfoText: \"Example digipeater\" -> \"Hill top, \\\"north\\\"  \"\n");
  EXPECT_TRUE(Read("a.img") == Read("b.img"));
  EXPECT_TRUE(Read("a.img.bak") == ExampleImage());
}

// One Write before the loop serves all the rows, because each of them must leave a.img as it was.
// Status 64 goes with an argument that set turns down itself, 3 with a value at which the merge
// stops.
TEST_F(GetSetTest, SetRefusesWhatPergoltWouldNotTakeAsWritten) {
  // A SysopPassword value must show as asterisks in the error too, even where the argument is
  // malformed and the key is only its first word. The text of 71 letters is one byte over the
  // limit of 70, and TxDelay and txdelay count as the same key.
  static const struct {
    std::vector<std::string> values;
    int status;
    const char* err;
  } cases[] = {
      {{"InfoText= lead"}, 64, "InfoText: the value ' lead' is read by pergolt as 'lead'"},
      {{"InfoText=a // b"}, 64, "InfoText: the value 'a // b' is read by pergolt as 'a '"},
      {{"InfoText=a\nb"}, 64, "InfoText: the value holds a line break"},
      {{"Beacon1Text=" + std::string(71, 'x')}, 64, "is longer than 70 bytes"},
      {{"SysopPassword= x"}, 64, "SysopPassword: the value ******** is read by pergolt as"},
      {{"TxDelay"}, 64, "'TxDelay' is no KEY=VALUE"},
      {{"SysopPassword x"}, 64, "SysopPassword: the argument ******** is no KEY=VALUE"},
      {{"SysopPassword x=y"}, 64, "SysopPassword: the argument ******** names no key"},
      {{"TxDelay=1", "txdelay=2"}, 64, "TxDelay is given twice"},
      {{"Nope=1"}, 64, "no key is called 'Nope'"},
      {{"Beacon1Path=,"}, 3, "Beacon1Path = ',' holds no callsign"},
  };
  Write("a.img", ExampleImage());
  for (const auto& c : cases) {
    std::vector<std::string> args = {"set", "a.img"};
    args.insert(args.end(), c.values.begin(), c.values.end());
    auto r = Tool(args);
    EXPECT_EQ(r.exit_status, c.status) << c.values[0] << "\n" << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.values[0] << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.values[0];
    EXPECT_TRUE(Read("a.img") == ExampleImage()) << c.values[0];
  }
  // An image that is not there gives 255 here, where get answers 2. A file without the signature
  // gives 1 and keeps its bytes.
  auto r = Tool({"set", "missing.img", "TxDelay=1"});
  EXPECT_EQ(r.exit_status, 255);
  Write("not.img", "no image");
  r = Tool({"set", "not.img", "TxDelay=1"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(Read("not.img"), "no image");
}

// A value that pergolt stores as something else than written is refused
// in check's words, which name what it would store; --as-stored stores it
// as pergolt does, byte for byte, and says so.
TEST_F(GetSetTest, SetRefusesAValueStoredOtherwiseUnlessAskedToStoreIt) {
  // The stored numbers are the low bits of the written ones: 300 leaves 44 in eight bits, -1
  // leaves 65535 in sixteen, and the SSID 4294967299 is 2^32 + 3, which leaves 3.
  static const struct {
    std::string value;
    const char* said;  // check's words, behind "Key: "; nullptr: stored as written
  } cases[] = {
      {"TxDelay=300", "TxDelay: '300' is outside 0 to 255: pergolt stores 44"},
      {"SlotTime=-1", "SlotTime: '-1' is outside 0 to 65535: pergolt stores 65535"},
      {"Frack=7 s", "Frack: '7 s' is not a plain decimal number: pergolt stores 7"},
      {"DigipeaterCallsign=AB1CD-16",
       "DigipeaterCallsign: SSID 16 is outside 0 to 15: pergolt stores 'AB1CD' with the SSID it "
       "had"},
      {"DigipeaterCallsign=AB1CD-4294967299",
       "DigipeaterCallsign: SSID 4294967299 wraps around: pergolt stores 'AB1CD' with SSID 3"},
      {"DigipeaterCallsign=AB1CD-3x",
       "DigipeaterCallsign: text after the SSID: pergolt stores 'AB1CD' with SSID 3 and ignores "
       "'x'"},
      {"DigipeaterAlias=ABC-3", "DigipeaterAlias: the alias has no SSID: '-3' is dropped"},
      {"NorthPath=AB1CD-3,TOOLONG7",
       "NorthPath: entry 2: 'TOOLONG7' is longer than six characters: pergolt stores 'TOOLON'"},
      {"NorthPath=A,B,C,D,E,F,G,H,I",
       "NorthPath: 9 callsigns: those after the eighth (from 'I') are ignored"},
      {"DigipeaterCallsign=ab1cd-3", nullptr},  // pergolt's letters are capitals
      {"TxDelay=40", nullptr},
      {"NorthPath=AB1CD-3,,WIDE2-2", nullptr},  // a note: the empty place is passed over
      {"InfoText=\"quoted\"", nullptr},         // a note: the quotes are stored too
  };
  for (const auto& c : cases) {
    // Both images start afresh in each round, since a set that succeeds changes a.img and Pergolt
    // changes b.img.
    Write("a.img", ExampleImage());
    Write("b.img", ExampleImage());
    auto refused = Tool({"set", "a.img", c.value});
    // The first '=' parts key from value, so the configuration line carries the same value as the
    // argument does.
    std::size_t equals = c.value.find('=');
    Write("b.cfg", c.value.substr(0, equals) + " = " + c.value.substr(equals + 1) + "\n");
    ASSERT_EQ(Pergolt("b.img", "b.cfg"), 0) << c.value;
    if (c.said == nullptr) {
      EXPECT_EQ(refused.exit_status, 0) << c.value << "\n" << refused.err;
      EXPECT_EQ(refused.err, "") << c.value;
      EXPECT_TRUE(Read("a.img") == Read("b.img")) << c.value;
      continue;
    }
    EXPECT_EQ(refused.exit_status, 64) << c.value << "\n" << refused.err;
    EXPECT_EQ(refused.out, "") << c.value;
    // rfind with position 0 can match only at the start, so this asks that stderr begin with the
    // prefix and check's words.
    EXPECT_EQ(refused.err.rfind(std::string("pergolt-tool: error: ") + c.said, 0), 0u)
        << c.value << "\n"
        << refused.err;
    EXPECT_NE(refused.err.find("; nothing written (--as-stored stores it so)\n"), std::string::npos)
        << refused.err;
    EXPECT_TRUE(Read("a.img") == ExampleImage()) << c.value;

    // The refused run left a.img untouched, so this one starts from the same bytes as b.img did
    // and the two can be compared afterwards.
    auto stored = Tool({"set", "--as-stored", "a.img", c.value});
    EXPECT_EQ(stored.exit_status, 0) << c.value << "\n" << stored.err;
    EXPECT_EQ(stored.err.rfind(std::string("pergolt-tool: warning: ") + c.said, 0), 0u)
        << c.value << "\n"
        << stored.err;
    EXPECT_NE(stored.out, "") << c.value;
    EXPECT_TRUE(Read("a.img") == Read("b.img")) << c.value;
  }
  // One value refused writes none of the others.
  Write("a.img", ExampleImage());
  // InfoText alone would be accepted. TxDelay=256 would be stored as 256 - 256 = 0, and that
  // refusal has to hold back both values.
  auto r = Tool({"set", "a.img", "InfoText=fine", "TxDelay=256"});
  EXPECT_EQ(r.exit_status, 64) << r.err;
  EXPECT_EQ(r.err,
            "pergolt-tool: error: TxDelay: '256' is outside 0 to 255: pergolt stores 0; nothing "
            "written (--as-stored stores it so)\n");
  EXPECT_TRUE(Read("a.img") == ExampleImage());
}

}  // namespace
}  // namespace network_test
