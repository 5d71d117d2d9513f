// get and set, against show's values and against pergolt run with the same
// lines.
#include <gtest/gtest.h>

#include "pergolt_tool/network_fixture.h"

namespace network_test {
namespace {

class GetSetTest : public NetworkTest {};

// The odd spellings are on purpose: txdelay and " InfoText " must find their keys despite case and
// blanks. A secret is printed as stars unless --reveal-secrets is given.
TEST_F(GetSetTest, GetPrintsEachValueBare) {
  Write("a.img", ExampleImage());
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
    // A row with an empty err accepts any error stream, since an empty text is found in every
    // string.
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args[2] << "\n" << r.err;
  }
}

// set is apply with one line a value: the image ends as pergolt leaves it.
TEST_F(GetSetTest, SetIsPergoltWithThoseLines) {
  Write("a.img", ExampleImage());
  Write("b.img", ExampleImage());
  // This file gives the same three values that set receives below, so both programs start from
  // equal images and equal input. The two blanks after the closing quote are part of the value and
  // must survive.
  Write("b.cfg", "TxDelay = 300\nInfoText = Hill top, \"north\"  \nBeacon2Path =\n");
  ASSERT_EQ(Pergolt("b.img", "b.cfg"), 0);
  auto r = Tool({"set", "a.img", "TxDelay=300", "infotext=Hill top, \"north\"  ",
                 "Beacon2Path=", "--backup"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // TxDelay is an eight-bit number, so 300 is stored as 300 - 256 = 44. The changes do not follow
  // the order of the command line: Beacon2Path was given last but is listed first.
  EXPECT_EQ(r.out,
            "Beacon2Path: WIDE2-2 -> (empty)\nTxDelay: 30 -> 44\n"
            "InfoText: \"Example digipeater\" -> \"Hill top, \\\"north\\\"  \"\n");
  EXPECT_TRUE(Read("a.img") == Read("b.img"));
  EXPECT_TRUE(Read("a.img.bak") == ExampleImage());
}

// Status 64 means that the value was refused before the image was opened. Beacon1Path=, passes
// that test because it is read just as written, and only the merge stops at it, with pergolt's own
// status 3. The password row shows that a refusal does not print the secret.
TEST_F(GetSetTest, SetRefusesWhatPergoltWouldNotTakeAsWritten) {
  static const struct {
    std::vector<std::string> values;
    int status;
    const char* err;
  } cases[] = {
      {{"InfoText= lead"}, 64, "InfoText: the value ' lead' is read by pergolt as 'lead'"},
      {{"InfoText=a // b"}, 64, "InfoText: the value 'a // b' is read by pergolt as 'a '"},
      {{"InfoText=a\nb"}, 64, "InfoText: the value holds a line break"},
      {{"Beacon1Text=" + std::string(71, 'x')}, 64, "is longer than 70 characters"},
      {{"SysopPassword= x"}, 64, "SysopPassword: the value ******** is read by pergolt as"},
      {{"TxDelay"}, 64, "'TxDelay' is no KEY=VALUE"},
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
    // Every refusal must leave the image as it was, byte for byte, so all rows can share one
    // a.img.
    EXPECT_TRUE(Read("a.img") == ExampleImage()) << c.values[0];
  }
  auto r = Tool({"set", "missing.img", "TxDelay=1"});
  // Once the values are accepted, set ends with pergolt's statuses: 255 for an image that is
  // missing and 1 for a file without the signature, which keeps its bytes.
  EXPECT_EQ(r.exit_status, 255);
  Write("not.img", "no image");
  r = Tool({"set", "not.img", "TxDelay=1"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(Read("not.img"), "no image");
}

}  // namespace
}  // namespace network_test
