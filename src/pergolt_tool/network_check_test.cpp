// The checks across a network, on sites in memory and through check.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "image/fields.h"
#include "pergolt_tool/network_fixture.h"
#include "testsupport/image_bytes.h"
#include "toolcore/network.h"

namespace network_test {
namespace {

using pergolt_tool::Finding;
using pergolt_tool::Severity;
using pergolt_tool::Site;

// Keeps the findings of at least the given severity, as the text lines that check prints. This
// relies on the enumerators rising from note to error: kWarning drops the notes, kError drops the
// warnings too.
std::vector<std::string> Texts(const std::vector<Finding>& findings, Severity at_least) {
  std::vector<std::string> texts;
  for (const Finding& f : findings) {
    if (f.severity >= at_least) texts.push_back(pergolt_tool::FindingText(f));
  }
  return texts;
}

// The file is named after the site, so a finding for site a reads "a.cfg:1: ..." in the expected
// texts.
Site SiteOf(const std::string& name, const std::string& bytes) {
  return {name, {name + ".cfg", bytes, 0, {}, {}}};
}

// Each case lays its sites over one base and one master in memory, then compares the findings and
// the sites that fail. Warnings alone fail no site; an error in the base fails them all.
TEST(NetworkCheckTest, AcrossTheSites) {
  // The example's beacon 1 goes out; here no beacon does unless a file says.
  std::string example = ExampleImage();
  testsupport::SetField(example, "Beacon1Interval", std::string(2, '\0'));
  // The block is taken after the interval is cleared, so each case starts from a master whose
  // beacon 1 is silent.
  const image::ConfigBlock master = testsupport::BlockOf(example);
  static const struct {
    const char* name;
    const char* base;
    std::vector<std::pair<const char*, const char*>> sites;
    std::vector<std::string> findings;  // warnings and errors
    // One flag a site, in the order of `sites`. Two sites with one callsign both fail, though the
    // message stands at the later one alone: a and c share AB1CD-1, which gives true, false, true.
    std::vector<bool> failed;
  } cases[] = {
      {"clean",
       "Beacon1Interval = 30\n",
       {{"a", "DigipeaterCallsign = AB1CD-1\nBeacon1Offset = 0\n"},
        {"b", "DigipeaterCallsign = AB1CD-2\nBeacon1Offset = 5\n"}},
       {},
       {false, false}},
      {"same callsign, other case and SSID written alike",
       "",
       {{"a", "DigipeaterCallsign = AB1CD-1\n"},
        {"b", "DigipeaterCallsign = AB1CD-2\n"},
        {"c", "// c\nDigipeaterCallsign = ab1cd-1\n"}},
       {"c.cfg:2: error: callsign and SSID AB1CD-1 are also those of site a (a.cfg): two sites "
        "must not share them"},
       {true, false, true}},
      {"same characters, other SSID",
       "",
       {{"a", "DigipeaterCallsign = AB1CD\n"}, {"b", "DigipeaterCallsign = AB1CD-15\n"}},
       {},
       {false, false}},
      {"keeps the master's callsign",
       "",
       {{"a", "DigipeaterCallsign = AB1CD-1\n"}, {"b", "InfoText = b\n"}},
       {"b.cfg: warning: sets no DigipeaterCallsign: the image keeps the master image's callsign "
        "N0CALL-1"},
       {false, false}},
      {"keeps the base's callsign",
       "DigipeaterCallsign = ZZ9ZZ\n",
       {{"a", "InfoText = a\n"}},
       {"a.cfg: warning: sets no DigipeaterCallsign: the image keeps the base's (base.cfg) "
        "callsign ZZ9ZZ"},
       {false}},
      {"beacons at the same moments",
       "Beacon2Interval = 60\nBeacon2Offset = 10\n",
       {{"a", "DigipeaterCallsign = A1A\nBeacon1Interval = 20\nBeacon1Offset = 3\n"},
        {"b", "DigipeaterCallsign = B1B\nBeacon1Interval = 20\nBeacon1Offset = 4\n"},
        {"c", "DigipeaterCallsign = C1C\nBeacon1Interval = 20\nBeacon1Offset = 3\n"}},
       {"b.cfg: warning: beacon 2 goes out at the same moments as that of site a (a.cfg): both "
        "have interval 60 and offset 10",
        "c.cfg: warning: beacon 2 goes out at the same moments as that of site a (a.cfg): both "
        "have interval 60 and offset 10",
        "c.cfg:2: warning: beacon 1 goes out at the same moments as that of site a (a.cfg): both "
        "have interval 20 and offset 3"},
       {false, false, false}},
      {"beacons that never go out",
       "Beacon1Interval = 0\n",
       {{"a", "DigipeaterCallsign = A1A\n"}, {"b", "DigipeaterCallsign = B1B\n"}},
       {},
       {false, false}},
      {"a site's own findings, named",
       "",
       {{"a", "DigipeaterCallsign = A1A\nTxDelay = 300\n"},
        {"b", "DigipeaterCallsign = B1B\nBeacon1Path = ,\n"}},
       {"a.cfg:2: warning: '300' is outside 0 to 255: pergolt stores 44",
        "b.cfg:2: error: the value ',' holds no callsign: pergolt stops here with \"Error: "
        "Reading path\" and writes nothing; no key after it is applied"},
       {false, true}},
      {"the base's error fails every site",
       "Beacon1Path = ,\n",
       {{"a", "DigipeaterCallsign = A1A\n"}, {"b", "DigipeaterCallsign = B1B\n"}},
       {"base.cfg:1: error: the value ',' holds no callsign: pergolt stops here with \"Error: "
        "Reading path\" and writes nothing; no key after it is applied"},
       {true, true}},
  };
  for (const auto& c : cases) {
    std::vector<Site> sites;
    for (const auto& [name, bytes] : c.sites) sites.push_back(SiteOf(name, bytes));
    // With a master given, a site that sets no callsign is told which one it keeps: the base's if
    // the base sets one, otherwise the master's.
    auto result =
        pergolt_tool::CheckNetwork(&master, {"base.cfg", c.base, 0, {}, {}}, sites, false);
    // Notes are dropped because these short files leave most text keys unset, which would add
    // notes that no case is about.
    auto texts = Texts(result.findings, Severity::kWarning);
    // The beacon warnings come after each site's own; order them by file.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, c.findings) << c.name;
    EXPECT_EQ(result.failed, c.failed) << c.name;
  }
}

// Two sites are one station when pergolt stores the same characters and the
// same SSID for both, whatever their text forms look like.
TEST(NetworkCheckTest, CallsignsAreComparedAsStored) {
  std::string example = ExampleImage();
  // The callsign record is six characters and an SSID byte, whose bits 1 to 4 hold the SSID: 0x72
  // shifted right by one is 0x39, and its low four bits are 9. Six zero bytes are no text that a
  // configuration file could give.
  testsupport::SetField(example, "DigipeaterCallsign", std::string(6, '\0') + "\x72");
  const image::ConfigBlock master = testsupport::BlockOf(example);
  // A record is compared by its characters and its SSID, so zero bytes differ from blanks, while
  // "AB1CD-0" and "ab1cd" are the same station. Records that have no plain text form are written
  // out in the message, characters and SSID apart.
  static const struct {
    const char* name;
    std::vector<std::pair<const char*, const char*>> sites;
    std::vector<std::string> errors;
  } cases[] = {
      {"six zero bytes with SSID 9, and six blanks with SSID 0",
       {{"a", "InfoText = a\n"}, {"b", "DigipeaterCallsign = -0\n"}},
       {}},
      {"six blanks with SSID 0 twice",
       {{"a", "DigipeaterCallsign = -0\n"}, {"b", "DigipeaterCallsign = -0\n"}},
       {"b.cfg:1: error: callsign and SSID (characters '      ', SSID 0) are also those of site "
        "a (a.cfg): two sites must not share them"}},
      {"the master's record twice",
       {{"a", "InfoText = a\n"}, {"b", "InfoText = b\n"}},
       {"b.cfg: error: callsign and SSID (characters '\\x00\\x00\\x00\\x00\\x00\\x00', SSID 9) "
        "are also those of site a (a.cfg): two sites must not share them"}},
      {"one SSID written in two ways",
       {{"a", "DigipeaterCallsign = AB1CD-0\n"}, {"b", "DigipeaterCallsign = ab1cd\n"}},
       {"b.cfg:1: error: callsign and SSID AB1CD are also those of site a (a.cfg): two sites "
        "must not share them"}},
  };
  for (const auto& c : cases) {
    std::vector<Site> sites;
    for (const auto& [name, bytes] : c.sites) sites.push_back(SiteOf(name, bytes));
    // The base is empty, so a site that sets no callsign keeps the master's record of zero bytes.
    auto result = pergolt_tool::CheckNetwork(&master, {"base.cfg", "", 0, {}, {}}, sites, false);
    // Only errors are compared: a site without a callsign of its own also gets a warning, which is
    // not the matter here.
    EXPECT_EQ(Texts(result.findings, Severity::kError), c.errors) << c.name;
  }
}

// Gives the tests that run the program a suite name of their own; the folder and the helpers come
// from NetworkTest.
class CheckCommandTest : public NetworkTest {};

// The same, as build runs it: both sites are built.
TEST_F(CheckCommandTest, BuildTellsStationsApartByTheirRecords) {
  std::string master = ExampleImage();
  // The same zero bytes with SSID 9 as in the test in memory, now read from an image file.
  testsupport::SetField(master, "DigipeaterCallsign", std::string(6, '\0') + "\x72");
  Write("master.img", master);
  Write("base.cfg", testsupport::SetTexts("x"));
  Write("a.cfg", "InfoText = a\n");
  Write("b.cfg", "DigipeaterCallsign = -0\n");
  // The operands are the master, the base and then the sites. Status 0 shows that the warning
  // about a's callsign does not stop the build.
  auto r = Tool({"build", "master.img", "base.cfg", "a.cfg", "b.cfg", "-o", "out"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  // The record that a's image keeps is named by its bytes, as no text gives it.
  EXPECT_NE(r.err.find("a.cfg: warning: sets no DigipeaterCallsign: the image keeps the master "
                       "image's callsign (characters '\\x00\\x00\\x00\\x00\\x00\\x00', SSID 9)\n"),
            std::string::npos)
      << r.err;
  // Site a sets no callsign, so its image must hold the master's seven bytes unchanged.
  EXPECT_EQ(testsupport::GetField(Read("out/a.img"), "DigipeaterCallsign"),
            std::string(6, '\0') + "\x72");
  // "-0" has no characters before the SSID, so pergolt stores six blanks, and 0x60 carries SSID 0
  // in bits 1 to 4.
  EXPECT_EQ(testsupport::GetField(Read("out/b.img"), "DigipeaterCallsign"), "      \x60");
}

// A folder among the site files is named as one; no check looks into it.
TEST_F(CheckCommandTest, AFolderAmongTheSites) {
  // The text keys are set in the base so that no note about an unset text appears in the outputs,
  // which are compared whole.
  Write("base.cfg", testsupport::SetTexts("x") + "Beacon1Interval = 30\n");
  Write("a.cfg", "DigipeaterCallsign = AB1CD-1\n");
  std::filesystem::create_directory(Path("d.cfg"));
  auto r = Tool({"check", "base.cfg", "a.cfg", "d.cfg"});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.out, "d.cfg: error: is a folder, not a site's configuration file\n");
  // check reports its findings on standard output, while build, below, reports the same finding on
  // standard error.
  EXPECT_EQ(r.err, "");
  Write("master.img", ExampleImage());
  r = Tool({"build", "master.img", "base.cfg", "a.cfg", "d.cfg", "-o", "out"});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.err,
            "d.cfg: error: is a folder, not a site's configuration file\n"
            "pergolt-tool: error: 1 of 2 sites fail; nothing written\n");
  // Site a has no fault of its own, but build writes all the images or none, so one bad site keeps
  // a's image from being written too.
  EXPECT_FALSE(Exists("out/a.img"));
  // So is a table's row that cannot be read: it is not a site that sets
  // nothing, and shares no beacon with the others.
  Write("sites.csv", "Site,DigipeaterCallsign\na,AB1CD-1\nb,AB1CD-2,x\n");
  r = Tool({"build", "master.img", "base.cfg", "-t", "sites.csv", "-o", "out"});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.err,
            "sites.csv:3: error: the row has 3 cells, the header 2\n"
            "pergolt-tool: error: 1 of 2 sites fail; nothing written\n");
  // check prints the table's finding alone, without build's closing line that counts the failed
  // sites.
  r = Tool({"check", "base.cfg", "-t", "sites.csv"});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_EQ(r.out, "sites.csv:3: error: the row has 3 cells, the header 2\n");
}

// Without the master, only what the files set is known. That a text key is
// not set is said only where no other file of the network sets it.
TEST_F(CheckCommandTest, BaseAndSites) {
  // The password is set here, so no site is told that it is unset, though none of them sets it.
  Write("base.cfg", "Beacon1Interval = 30\nSysopPassword = x\n");
  Write("a.cfg",
        "DigipeaterCallsign = AB1CD-1\nBeacon1Offset = 2\nBeacon1Text = a\nBeacon2Text = a\n"
        "Beacon3Text = a\n");
  Write("b.cfg",
        "DigipeaterCallsign = AB1CD-1\nBeacon1Offset = 2\nBeacon1Text = b\nBeacon2Text = b\n"
        "Beacon3Text = b\n");
  // c leaves Beacon3Text out, so both the base and c get a note about it, while a and b set it and
  // get none. All three sites set Beacon1Text and Beacon2Text, so the base gets no note about
  // those. c also sets no Beacon1Offset, which stays unknown without a master, so its beacon 1 is
  // not matched with a's.
  Write("c.cfg", "Beacon1Text = c\nBeacon2Text = c\nBeacon2Interval = 9\n");
  auto r = Tool({"check", "base.cfg", "a.cfg", "b.cfg", "c.cfg"});
  EXPECT_EQ(r.exit_status, 2) << r.err;
  // Takes the label from the field table, so the expected note follows the table's wording.
  auto not_set = [](const char* file, const char* key) {
    return std::string(file) + ": note: " + key + " is not set: the image keeps its " +
           image::FindField(key)->words.label + "\n";
  };
  // The order is fixed: each file's own findings in the order of the command line, then the
  // callsigns across the sites, then the beacons.
  EXPECT_EQ(r.out, not_set("base.cfg", "InfoText") + not_set("base.cfg", "Beacon3Text") +
                       not_set("a.cfg", "InfoText") + not_set("b.cfg", "InfoText") +
                       not_set("c.cfg", "InfoText") + not_set("c.cfg", "Beacon3Text") +
                       "b.cfg:1: error: callsign and SSID AB1CD-1 are also those of site a "
                       "(a.cfg): two sites must not share them\n"
                       "c.cfg: warning: sets no DigipeaterCallsign: the image keeps the master "
                       "image's callsign\n"
                       "b.cfg:2: warning: beacon 1 goes out at the same moments as that of site a "
                       "(a.cfg): both have interval 30 and offset 2\n");
  auto json = Tool({"check", "--json", "base.cfg", "a.cfg", "b.cfg", "c.cfg"});
  EXPECT_EQ(json.exit_status, 2);
  EXPECT_NE(json.out.find("{\"file\": \"b.cfg\", \"line\": 1, \"severity\": \"error\", "
                          "\"site\": \"b\", \"message\": \"callsign and SSID AB1CD-1"),
            std::string::npos)
      << json.out;
  EXPECT_NE(json.out.find("], \"status\": 2}\n"), std::string::npos) << json.out;
  // Searching backwards from position 0 can match only at the start, so this tests what the output
  // begins with.
  EXPECT_EQ(json.out.rfind("{\"config\": \"base.cfg\", \"findings\": [\n", 0), 0) << json.out;
  // A file's own findings are the records check gives it alone, with its site.
  auto alone = Tool({"check", "--json", "a.cfg"});
  const std::string start = "{\"file\": \"a.cfg\", \"line\": 0, \"severity\": \"note\", ";
  // The record that a.cfg gets alone has a null site. The rest of this test swaps in site a and
  // looks for the result in the network's output, so that the two forms cannot drift apart.
  std::size_t record = alone.out.find(start + "\"site\": null, \"message\": \"InfoText is not set");
  ASSERT_NE(record, std::string::npos) << alone.out;
  // The 14 skipped characters are the length of `"site": null, ` with its closing blank, so `rest`
  // begins at the message.
  std::string rest = alone.out.substr(record + start.size() + 14);
  std::string expected = start + "\"site\": \"a\", " + rest.substr(0, rest.find('}') + 1);
  // Makes sure that the cut at the first closing brace kept the whole record; a brace inside the
  // message would have ended it before the key and the stored bytes.
  EXPECT_NE(expected.find("\"key\": \"InfoText\", \"stored\": \"00"), std::string::npos)
      << expected;
  EXPECT_NE(json.out.find(expected), std::string::npos) << expected << "\n" << json.out;
  // An unreadable site gives status 2, whatever the findings about the others, and its reason goes
  // to standard error.
  r = Tool({"check", "base.cfg", "a.cfg", "missing.cfg"});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_NE(r.err.find("cannot find configuration file missing.cfg"), std::string::npos);
}

}  // namespace
}  // namespace network_test
