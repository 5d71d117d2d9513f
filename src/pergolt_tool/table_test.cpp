// A table of sites against the site files it stands for, and table's CSV
// built back into the images it was made from.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "image/fields.h"
#include "pergolt_tool/network_fixture.h"
#include "testsupport/counts.h"
#include "testsupport/image_bytes.h"
#include "textconfig/reader.h"

namespace network_test {
namespace {

// Whether pergolt takes `value` byte for byte from the line that sets it;
// the table must refuse any cell that it would not.
bool TakenAsWritten(const image::Field& f, const std::string& value) {
  if (value.find_first_of("\r\n") != std::string::npos) return false;
  std::string line = std::string(f.key) + (value.empty() ? " =" : " = " + value) + "\n";
  char got[image::kValueBufferSize + 1] = "";
  auto source = textconfig::Source::Memory(line.data(), line.size());
  int result = textconfig::GetProfileText("", f.key, "", got, f.lookup_size, source);
  return result == (value.empty() ? textconfig::kEmptyValue : textconfig::kValueCopied) &&
         std::string(got) == value;
}

std::string Quoted(const std::string& cell) {
  std::string out = "\"";
  for (char c : cell) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

class TableTest : public NetworkTest {};

TEST_F(TableTest, ATableBuildsWhatItsSiteFilesBuild) {
  // Enough tables that every byte value turns up in their cells.
  const int tables = testsupport::CountFromEnvironment("PERGOLT_TABLES", 40);
  std::set<unsigned char> bytes_seen;
  unsigned char next_byte = 0;  // every value in turn
  int built = 0, refused = 0;
  for (int seed = 1; seed <= tables; ++seed) {
    std::mt19937 random(seed);
    Fresh();
    Write("master.img", ExampleImage());
    Write("base.cfg", "InfoText = from the base\nTxDelay = 20\n");
    std::vector<const image::Field*> keys = {&image::kFields[image::kCallsignField]};
    for (int k = random() % 6; k > 0; --k) {
      const image::Field* f = &image::kFields[random() % image::kFieldCount];
      bool taken = false;
      for (const auto* g : keys) taken = taken || g == f;
      if (!taken) keys.push_back(f);
    }
    const char* end = random() % 2 ? "\r\n" : "\n";
    std::string header = "Site";
    for (const auto* f : keys) {
      std::string name = f->key;
      if (random() % 3 == 0) {
        for (char& c : name) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
      }
      if (random() % 4 == 0) name = " " + name + "\t";
      header += "," + Quoted(name);
    }
    std::string table = header + end;
    bool all_taken = true;
    std::vector<std::string> args = {"build", "master.img", "base.cfg"};
    std::size_t sites = 1 + random() % 4;
    for (std::size_t s = 0; s < sites; ++s) {
      std::string name = "site" + std::to_string(s);
      std::string row = name, file;
      for (const auto* f : keys) {
        std::string cell;
        bool quote = random() % 2 == 0;
        if (f == keys[0]) {
          cell = "N" + std::string(1, static_cast<char>('A' + seed % 26)) +
                 static_cast<char>('A' + s) + "X-" + std::to_string(s);
        } else if (random() % 4 == 0) {
          row += ",";  // left to the base
          continue;
        } else if (random() % 8 == 0) {
          quote = true;  // the empty value
        } else {
          static const std::string pieces[] = {"a", "Z9", ",", "\"", " ", "//", "\t", "*/", "x"};
          for (int n = random() % 10; n > 0; --n) {
            if (random() % 3 == 0) {
              cell += static_cast<char>(next_byte++);
            } else {
              cell += pieces[random() % 9];
            }
          }
        }
        for (unsigned char c : cell) bytes_seen.insert(c);
        // A blank cell would leave the key to the base; the empty value is "".
        if (cell.empty() || cell.find_first_of(",\"\r\n") != std::string::npos) quote = true;
        row += "," + (quote ? Quoted(cell) : cell);
        file += std::string(f->key) + (cell.empty() ? " =" : " = " + cell) + "\n";
        all_taken = all_taken && TakenAsWritten(*f, cell);
      }
      table += row + end;
      Write(name + ".cfg", file);
      args.push_back(name + ".cfg");
    }
    Write("sites.csv", table);
    auto from_table = Tool({"build", "master.img", "base.cfg", "-t", "sites.csv", "-o", "table"});
    SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + testsupport::Escaped(table) + "\n" +
                 from_table.err);
    if (!all_taken) {
      ++refused;
      EXPECT_EQ(from_table.exit_status, 2);
      EXPECT_NE(from_table.err.find("sites.csv:"), std::string::npos);
      for (std::size_t s = 0; s < sites; ++s) {
        EXPECT_FALSE(Exists("table/site" + std::to_string(s) + ".img"));
      }
      continue;
    }
    args.insert(args.end(), {"-o", "files"});
    auto from_files = Tool(args);
    ASSERT_EQ(from_table.exit_status, from_files.exit_status) << from_files.err;
    if (from_files.exit_status != 0) continue;
    ++built;
    for (std::size_t s = 0; s < sites; ++s) {
      std::string image = "/site" + std::to_string(s) + ".img";
      EXPECT_TRUE(Read("table" + image) == Read("files" + image))
          << image << "\n"
          << Tool({"diff", "table" + image, "files" + image}).out;
    }
  }
  // The tables held every byte value, and both outcomes happened.
  EXPECT_EQ(bytes_seen.size(), 256u);
  EXPECT_GT(built, 0);
  EXPECT_GT(refused, 0);
}

// What table writes, build reads back: the same images, wherever export of
// them is exact; a site whose export is not exact is refused, not changed.
TEST_F(TableTest, TableThenBuildGivesTheImagesBack) {
  std::string master = ExampleImage();
  Write("master.img", master);
  Write("base.cfg", "Beacon1Text = Club, \"north\" net  \nSysopPassword = s3cret\n");
  Write("a.cfg", "DigipeaterCallsign = AB1CD-1\nInfoText =\nBeacon2Path = WIDE1-1,WIDE2-2\n");
  Write("b.cfg", "DigipeaterCallsign = AB1CD-2\nTxDelay = 300\nBeacon3Text = x,y\n");
  ASSERT_EQ(Tool({"build", "master.img", "base.cfg", "a.cfg", "b.cfg", "-o", "first"}).exit_status,
            0);
  // A field that no configuration line can give: its text begins with a blank.
  std::string odd = Read("first/b.img");
  testsupport::SetField(odd, "Beacon2Text", std::string(" lead\0", 6));
  testsupport::SetField(odd, "DigipeaterCallsign", "ab1cd \x66");
  Write("first/c.img", odd);
  auto csv = Tool(
      {"table", "--csv", "--all", "--reveal-secrets", "first/a.img", "first/b.img", "first/c.img"});
  // As export says of the same image, and with export's status.
  EXPECT_EQ(csv.exit_status, 1);
  EXPECT_EQ(csv.err,
            "pergolt-tool: warning: first/c.img: DigipeaterCallsign: reads back as AB1CD-3 "
            "instead of ab1cd-3\n"
            "pergolt-tool: warning: first/c.img: Beacon2Text: build -t refuses the cell, which is "
            "read by pergolt as 'lead'\n");
  Write("sites.csv", csv.out);
  // A row that build refuses is named too: a name that build refuses for a
  // site, and two images whose names are one site's, letter case aside.
  std::filesystem::create_directory(Path("other"));
  static const struct {
    const char* image;
    const char* copy_of;
    const char* err;
  } refused[] = {
      {"first/x..img", "first/a.img",
       "pergolt-tool: warning: first/x..img: build -t refuses the row: the site's name 'x.' "
       "ends in a dot or a blank, which Windows drops from a file name\n"},
      {"other/A.img", "first/b.img",
       "pergolt-tool: warning: other/A.img: build -t refuses the row: two sites are called "
       "'A': also that of first/a.img\n"},
  };
  for (const auto& c : refused) {
    Write(c.image, Read(c.copy_of));
    auto r = Tool({"table", "--csv", "first/a.img", c.image});
    EXPECT_EQ(r.exit_status, 1) << c.image;
    EXPECT_EQ(r.err, c.err) << c.image;
    Write("refused.csv", r.out);
    EXPECT_EQ(Tool({"build", "master.img", "-t", "refused.csv", "-o", "refused", "-n"}).exit_status,
              2)
        << c.image;
  }
  auto exported = Tool({"export", "first/c.img"});
  EXPECT_EQ(exported.exit_status, 1);
  EXPECT_NE(exported.err.find("DigipeaterCallsign: reads back as AB1CD-3 instead of ab1cd-3"),
            std::string::npos)
      << exported.err;
  auto r = Tool({"build", "master.img", "-t", "sites.csv", "-o", "again", "-k"});
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_NE(r.err.find("Beacon2Text: the cell ' lead' is read by pergolt as 'lead'"),
            std::string::npos)
      << r.err;
  for (const char* name : {"a.img", "b.img"}) {
    ASSERT_EQ(Tool({"export", std::string("first/") + name}).exit_status, 0) << name;
    EXPECT_TRUE(Read(std::string("again/") + name) == Read(std::string("first/") + name)) << name;
  }
  EXPECT_FALSE(Exists("again/c.img"));
  // Without --reveal-secrets the password's column is left out, never
  // written as asterisks.
  auto masked = Tool({"table", "--csv", "--all", "first/a.img", "first/b.img"});
  EXPECT_EQ(masked.exit_status, 0);
  EXPECT_EQ(masked.out.find("SysopPassword"), std::string::npos) << masked.out;
  EXPECT_EQ(masked.out.find("s3cret"), std::string::npos) << masked.out;
  EXPECT_EQ(masked.out.find("*"), std::string::npos) << masked.out;
  EXPECT_NE(masked.out.find(",InfoText,"), std::string::npos) << masked.out;
  EXPECT_NE(masked.err.find("SysopPassword is left out"), std::string::npos);
}

// The README's network: its site files and its table are the same network,
// and the checks find nothing to warn of.
TEST_F(TableTest, TheExampleNetworkIsOneNetwork) {
  const std::string dir = PERGOLT_SOURCE_DIR "/examples/network/";
  const std::vector<std::string> sites = {"hilltop", "valley", "harbour"};
  std::vector<std::string> files = {"build", dir + "../example.img", dir + "base.cfg"};
  std::vector<std::string> check = {"check", dir + "base.cfg"};
  for (const auto& site : sites) {
    files.push_back(dir + "sites/" + site + ".cfg");
    check.push_back(dir + "sites/" + site + ".cfg");
  }
  files.insert(files.end(), {"-o", "files"});
  auto r = Tool(check);
  EXPECT_EQ(r.exit_status, 0) << r.out;
  r = Tool(files);
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  r = Tool(
      {"build", dir + "../example.img", dir + "base.cfg", "-t", dir + "sites.csv", "-o", "table"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const auto& site : sites) {
    EXPECT_TRUE(Read("table/" + site + ".img") == Read("files/" + site + ".img")) << site;
    EXPECT_EQ(Tool({"diff", "files/" + site + ".img", "table/" + site + ".img"}).exit_status, 0);
  }
}

// check -t says of a table what build says of it before it writes, and the
// hint that build ends with runs.
TEST_F(TableTest, CheckOfATableIsBuildsCheck) {
  Write("master.img", ExampleImage());
  Write("base.cfg", "InfoText = club\nBeacon1Interval = 20\n");
  Write("sites.csv",
        "Site,DigipeaterCallsign,Beacon1Offset,TxDelay,SysopPassword\n"
        "a,AB1CD-1,1,300,\n"
        "b,ab1cd-1,2,, s3cret\n"
        "c,AB1CD-3,1,,\n"
        "CON,AB1CD-4,4,,\n");
  auto build = Tool({"build", "master.img", "base.cfg", "-t", "sites.csv", "-o", "out", "-n"});
  EXPECT_EQ(build.exit_status, 2);
  auto check = Tool({"check", "base.cfg", "-t", "sites.csv"});
  EXPECT_EQ(check.exit_status, 2);
  std::string findings;  // errors and warnings, as check prints them
  std::size_t notes = 0;
  for (std::size_t at = 0; at < check.out.size();) {
    std::size_t end = check.out.find('\n', at) + 1;
    std::string line = check.out.substr(at, end - at);
    if (line.find(": note: ") != std::string::npos) {
      ++notes;
    } else {
      findings += line;
    }
    at = end;
  }
  EXPECT_EQ(findings,
            "sites.csv:3: error: SysopPassword: the cell ******** is read by pergolt as another "
            "value\n"
            "sites.csv:2: warning: TxDelay: '300' is outside 0 to 255: pergolt stores 44\n"
            "sites.csv:5: error: the site's name 'CON' names a device on Windows (CON, PRN, AUX, "
            "NUL, COM0 to COM9, LPT0 to LPT9), with any extension\n"
            "sites.csv:3: error: callsign and SSID AB1CD-1 are also those of site a (sites.csv): "
            "two sites must not share them\n"
            "sites.csv:4: warning: beacon 1 goes out at the same moments as that of site a "
            "(sites.csv): both have interval 20 and offset 1\n");
  EXPECT_EQ(build.err, findings + "pergolt-tool: error: 3 of 4 sites fail; nothing written\n");
  EXPECT_NE(build.out.find(std::to_string(notes) +
                           " notes; 'pergolt-tool check BASE -t SITES.csv' lists them\n"),
            std::string::npos)
      << build.out;
  auto no_base = Tool({"build", "master.img", "-t", "sites.csv", "-o", "out", "-n"});
  EXPECT_NE(no_base.out.find(" notes; 'pergolt-tool check -t SITES.csv' lists them\n"),
            std::string::npos)
      << no_base.out;
  EXPECT_EQ(Tool({"check", "-t", "sites.csv"}).exit_status, 2);
  auto both = Tool({"check", "base.cfg", "base.cfg", "-t", "sites.csv"});
  EXPECT_EQ(both.exit_status, 64);
  EXPECT_NE(both.err.find("check takes no site files with -t, only a base"), std::string::npos);
  EXPECT_EQ(Tool({"check"}).exit_status, 64);
}

// The bytes that no value decides (here the SSID bytes of a path's entries
// after its end) come from the master and the base that build -t starts
// from: the table gives an image back when built with the base the image
// had, and no cell can carry them without it.
TEST_F(TableTest, BytesNoValueDecidesComeFromTheMasterAndTheBase) {
  std::string master = ExampleImage();
  testsupport::SetField(master, "NorthPath", std::string(57, '\0'));
  Write("master.img", master);
  Write("base.cfg", testsupport::SetTexts("t") + "NorthPath = A1-7,B2-7,C3-7\n");
  Write("hill.cfg", "DigipeaterCallsign = AB1CD-1\nNorthPath = X1\n");
  ASSERT_EQ(Tool({"build", "master.img", "base.cfg", "hill.cfg", "-o", "first"}).exit_status, 0);
  std::string built = Read("first/hill.img");
  EXPECT_EQ(testsupport::GetField(built, "NorthPath").substr(13, 1), "\x6E");
  auto csv = Tool({"table", "--csv", "--all", "--reveal-secrets", "first/hill.img"});
  EXPECT_EQ(csv.exit_status, 0) << csv.err;
  EXPECT_EQ(csv.err, "");
  Write("sites.csv", csv.out);
  ASSERT_EQ(Tool({"build", "master.img", "base.cfg", "-t", "sites.csv", "-o", "again"}).exit_status,
            0);
  EXPECT_TRUE(Read("again/hill.img") == built);
  ASSERT_EQ(Tool({"build", "master.img", "-t", "sites.csv", "-o", "bare"}).exit_status, 0);
  std::string bare = Read("bare/hill.img");
  // Only there: the master's zero bytes where the base's SSIDs were.
  std::string north = testsupport::GetField(built, "NorthPath");
  EXPECT_EQ(testsupport::GetField(bare, "NorthPath"),
            north.substr(0, 13) + std::string(7, '\0') + std::string(37, '\0'));
  testsupport::SetField(bare, "NorthPath", north);
  EXPECT_TRUE(bare == built);
}

}  // namespace
}  // namespace network_test
