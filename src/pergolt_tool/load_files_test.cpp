// pergolt-tool on EPROM load files, run as a user would, with srec_cat as the
// independent judge of every HEX and S-record file that goes in or comes
// out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>
#include <thread>
#include <vector>

#include "image/fields.h"
#include "loadfile/load_file.h"
#include "testsupport/random_config.h"
#include "testsupport/run.h"
#include "testsupport/srec_cat.h"
#include "testsupport/temp_dir.h"
#include "testsupport/text.h"

namespace {

using testsupport::Lines;
using testsupport::ReadFile;
using testsupport::RunSrecCat;
using testsupport::WriteFile;

// Runs the built tool on Intel HEX and S-record files in a temporary directory. The tests mostly
// make a binary image, let srec_cat turn it into a load file, and give the same command to both;
// srec_cat then turns the result back into a binary, which must equal the one the tool made from
// the binary image. kShapes supplies record formats, address widths and base addresses, while the
// tables inside the tests hold messages and statuses. The numbers 59 and 1221 recur throughout:
// the block takes bytes 59 to 1220 of an image.
std::string Hex(unsigned long long value) {
  char shown[24];
  std::snprintf(shown, sizeof shown, "0x%llX", value);
  return shown;
}

// Random bytes with the signature where an image has it.
std::string RandomImage(std::mt19937& random, std::size_t size) {
  std::string image(size, '\0');
  for (char& c : image) c = static_cast<char>(random());
  // Eight bytes replace eight, so the size stays what the caller asked for. The image must reach
  // past byte 66 for that; the smallest size asked for in these tests is 300.
  image.replace(59, 8, "TALVEN19");
  return image;
}

class LoadFilesTest : public ::testing::Test {
 protected:
  LoadFilesTest() { chmod(dir_.path().c_str(), 0755); }

  testsupport::RunResult Tool(const std::vector<std::string>& args) {
    // The program runs inside dir_, so arguments and the messages that quote them carry bare file
    // names. The tests' own reads and writes reach the same files through Path().
    return testsupport::RunIn(dir_.path(), testsupport::ToolProgram(), args);
  }
  std::string Path(const std::string& name) { return dir_.File(name); }
  std::string SrecCat(const std::vector<std::string>& args) {
    return RunSrecCat(args, dir_.path());
  }

  testsupport::TempDir dir_;
};

// srec_cat's load files of one image, in every shape the reader must take:
// (format, options, base).
struct Shape {
  // Either "-intel" or "-motorola". The tests tell the two apart by format[1], 'i' or 'm', so
  // another spelling here would break them.
  const char* format;
  std::vector<std::string> options;
  // The address at which byte 0 of the image is placed.
  unsigned long long base;
};
// The shapes sit at the edges of the formats. At 0xFFF8 the image crosses 0x10000 after eight
// bytes, so the upper half of the address changes in mid-image. 255 is the most data a HEX
// record's one-byte length can count. An S3 record with 250 data bytes also fills its count byte,
// 4 address bytes + 250 + 1 checksum byte = 255.
const Shape kShapes[] = {
    {"-intel", {"-address-length=2", "-output-block-size=16"}, 0},
    {"-intel", {"-address-length=2", "-output-block-size=32"}, 0x8000},
    {"-intel", {"-address-length=3", "-output-block-size=255"}, 0x12340},
    {"-intel", {"-address-length=4", "-output-block-size=16"}, 0xFFF8},
    {"-motorola", {"-address-length=2", "-output-block-size=16"}, 0},
    {"-motorola", {"-address-length=3", "-output-block-size=32"}, 0x8000},
    {"-motorola", {"-address-length=4", "-output-block-size=250"}, 0x80000000},
    {"-motorola", {"-address-length=2", "-output-block-size=32", "-data-only"}, 0xC000},
};

std::string Describe(const Shape& s) {
  std::string text = s.format;
  for (const std::string& o : s.options) text += " " + o;
  return text + " at " + Hex(s.base);
}

// For each shape the load file must give the same answers as the binary. Statuses are compared
// with the binary's own rather than with 0 for export and diff, so the test holds whatever those
// commands answer for the example files.
TEST_F(LoadFilesTest, EveryCommandReadsALoadFileAsTheBinaryItHolds) {
  std::string image = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  WriteFile(Path("my.img"), image);
  WriteFile(Path("my.cfg"), ReadFile(PERGOLT_SOURCE_DIR "/examples/example.cfg"));
  // The binary's results, with its name put in where they show it.
  auto binary_show = Tool({"show", "--reveal-secrets", "my.img"});
  auto binary_export = Tool({"export", "my.img"});
  auto binary_diff = Tool({"diff", "my.img", "my.cfg"});
  ASSERT_EQ(binary_show.exit_status, 0) << binary_show.err;
  // Cuts off the first line, which names the file and its format and so has to differ between the
  // binary and the load file. The newline stays at the front of what is compared.
  auto fields = [](const std::string& out) { return out.substr(out.find('\n')); };
  for (const Shape& s : kShapes) {
    // The image, and behind a gap, more data past its end.
    WriteFile(Path("tail.bin"), "after a gap");
    // The image goes to the base and 11 more bytes go 77 bytes past its end. The length that show
    // reports therefore has to be the image's size + 77 + 11, with the gap counted in.
    std::vector<std::string> args = {
        "my.img",   "-binary", "-offset", Hex(s.base),
        "tail.bin", "-binary", "-offset", Hex(s.base + image.size() + 77),
        "-o",       "my.load", s.format};
    args.insert(args.end(), s.options.begin(), s.options.end());
    SrecCat(args);
    auto show = Tool({"show", "--reveal-secrets", "my.load"});
    ASSERT_EQ(show.exit_status, 0) << Describe(s) << ": " << show.err;
    EXPECT_EQ(show.out.substr(0, show.out.find('\n')),
              std::string("my.load: TALVEN 1.9 image in ") +
                  (s.format[1] == 'i' ? "Intel HEX" : "S-records") + " from address " + Hex(s.base))
        << Describe(s);
    EXPECT_EQ(fields(show.out), fields(binary_show.out)) << Describe(s);
    auto json = Tool({"show", "--json", "my.load"});
    std::string tail = std::string("\n], \"format\": \"") + (s.format[1] == 'i' ? "ihex" : "srec") +
                       "\", \"base\": " + std::to_string(s.base) + "}\n";
    // The min keeps the start position from wrapping below zero when the output is shorter than
    // the expected tail; the comparison then fails in the ordinary way instead of substr throwing.
    EXPECT_EQ(json.out.substr(json.out.size() - std::min(json.out.size(), tail.size())), tail)
        << Describe(s);
    // The image reaches to the gap's end, from the base.
    EXPECT_NE(json.out.find("\"length\": " + std::to_string(image.size() + 77 + 11) + ","),
              std::string::npos)
        << Describe(s);
    auto exported = Tool({"export", "my.load"});
    EXPECT_EQ(exported.exit_status, binary_export.exit_status) << Describe(s);
    EXPECT_EQ(fields(exported.out), fields(binary_export.out)) << Describe(s);
    auto diff = Tool({"diff", "my.load", "my.cfg"});
    EXPECT_EQ(diff.exit_status, binary_diff.exit_status) << Describe(s);
    // Compared whole, first line included, so this output must not mention the image's name.
    EXPECT_EQ(diff.out, binary_diff.out) << Describe(s);
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"get", "TxDelay", "InfoText", "NorthPath"},
          {"table", "--all"}}) {
      // The first word is the command and the image's name has to follow it, so the remaining
      // words are appended behind the name.
      std::vector<std::string> on_load = {words[0], "my.load"}, on_binary = {words[0], "my.img"};
      on_load.insert(on_load.end(), words.begin() + 1, words.end());
      on_binary.insert(on_binary.end(), words.begin() + 1, words.end());
      auto a = Tool(on_load), b = Tool(on_binary);
      EXPECT_EQ(a.exit_status, 0) << words[0] << " " << Describe(s) << ": " << a.err;
      EXPECT_EQ(a.out, b.out) << words[0] << " " << Describe(s);
    }
    // Two images, one a load file: compared as images, not as a
    // configuration.
    ASSERT_EQ(Tool({"convert", "my.load", "flat.bin", "--fill", "0xFF"}).exit_status, 0);
    // flat.bin had its gap filled with 0xFF just above. That no byte differs means the diff reads
    // a load file's holes as 0xFF too.
    auto images = Tool({"diff", "my.load", "flat.bin"});
    EXPECT_EQ(images.exit_status, 0) << Describe(s) << ": " << images.out << images.err;
    EXPECT_NE(images.out.find("outside the block: no byte differs\n"), std::string::npos)
        << Describe(s) << images.out;
    // A base below the data leaves the image's front without data, which
    // the block does not need.
    std::string below = Hex(s.base - (s.base >= 59 ? 59 : 0)), at = Hex(s.base);
    // my.cfg serves build twice, as the shared configuration and as the one site. That is enough
    // here, where only the reading of the master under --base is in question.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"show", "my.load"},
          {"table", "my.load"},
          {"build", "my.load", "my.cfg", "my.cfg", "-o", "out", "-n"},
          {"set", "my.load", "TxDelay=9"}}) {
      for (const std::string* base : {&below, &at}) {
        std::vector<std::string> run = words;
        run.insert(run.end(), {"--base", *base});
        auto r = Tool(run);
        // set answers as apply does: the signature is not where it looks.
        int refused = words[0] == "set" ? 1 : 2;
        // For a base of 0x8000, below is 0x7FC5, and byte 59 of the image then falls on 0x8000.
        // The block has data there, but the signature is sought where the image's byte 0 lies, so
        // the command refuses. At base 0 nothing can be subtracted; below equals at and both runs
        // must succeed.
        EXPECT_EQ(r.exit_status, base == &below && s.base >= 59 ? refused : 0)
            << words[0] << " --base " << *base << " " << Describe(s) << r.err;
      }
    }
  }
}

TEST_F(LoadFilesTest, AFaultyLoadFileIsAnErrorThatNamesItsLine) {
  std::string image = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  WriteFile(Path("my.img"), image);
  SrecCat({"my.img", "-binary", "-o", "good.hex", "-intel", "-output-block-size=16"});
  // The crop keeps bytes 0 to 599, so byte 600, at 0x258, is the first one the block misses, and
  // the message has to name it.
  SrecCat({"my.img", "-binary", "-crop", "0", "600", "-o", "short.s19", "-motorola"});
  std::string good = ReadFile(Path("good.hex"));
  std::size_t third = good.find('\n', good.find('\n', good.find('\n') + 1) + 1) + 1;
  std::string bad_sum = good;
  bad_sum[third + 9] = bad_sum[third + 9] == '0' ? '1' : '0';  // a data digit of line 4
  WriteFile(Path("sum.hex"), bad_sum);
  WriteFile(Path("cut.hex"), good.substr(0, good.size() / 2));
  std::string hole = good;
  // These bytes lie in front of the block, which begins at byte 59, so show and export still have
  // all they need and hole.hex is expected to pass.
  hole.erase(third, good.find('\n', third) + 1 - third);  // line 4, bytes 32 to 47
  WriteFile(Path("hole.hex"), hole);
  std::string hole_in_block = good;
  // The record of 16 bytes at 0x0100, which is bytes 256 to 271 of the image and inside the block.
  // The error must name byte 256.
  std::size_t at = hole_in_block.find(":10010000");
  hole_in_block.erase(at, hole_in_block.find('\n', at) + 1 - at);
  WriteFile(Path("block.hex"), hole_in_block);
  // Records all but one line are a load file with that line's fault,
  // also where the first line is the one: S-records without a header, a
  // HEX file under a line of text.
  SrecCat({"my.img", "-binary", "-o", "bare.s19", "-motorola", "-data-only"});
  std::string bare = ReadFile(Path("bare.s19"));
  bare[9] = bare[9] == '0' ? '1' : '0';
  WriteFile(Path("bare.s19"), bare);
  WriteFile(Path("titled.hex"), "firmware for the hill\n" + good);
  // srec_cat refuses an address record whose own address field is not 0.
  SrecCat({"my.img", "-binary", "-o", "wide.hex", "-intel", "-address-length=4"});
  std::string wide = ReadFile(Path("wide.hex"));
  // The replacement below overwrites exactly these 15 characters, so the test stops here if
  // srec_cat begins the file in another way.
  ASSERT_EQ(wide.rfind(":020000040000FA\n", 0), 0u);
  // The address field goes up by one and the checksum down by one, FA to F9. The record still adds
  // up, and its address field is the only thing left to refuse.
  wide.replace(0, 15, ":020001040000F9");
  WriteFile(Path("field.hex"), wide);
  auto theirs = testsupport::TrySrecCat({"field.hex", "-intel", "-o", "-", "-binary"}, dir_.path());
  EXPECT_NE(theirs.exit_status, 0);
  EXPECT_EQ(theirs.err, "srec_cat: field.hex: 1: address field must be zero\n");
  // A binary image may begin with what a load file begins with.
  std::string colon = image;
  // Twelve characters take the place of twelve bytes, so nothing behind them moves and the block
  // is untouched. The line claims 16 data bytes and ends after two digits, so it is no HEX record
  // and the file must be read as a binary.
  colon.replace(0, 12, ":10000000FF\n");
  WriteFile(Path("colon.img"), colon);
  // Each err is the start of stderr, not all of it; the two rows that succeed have an empty one,
  // which matches anything.
  static const struct {
    const char* file;
    int status;
    const char* err;
  } cases[] = {
      {"sum.hex", 2, "pergolt-tool: error: sum.hex:4: wrong checksum"},
      {"cut.hex", 2, "pergolt-tool: error: cut.hex:"},
      {"short.s19", 2,
       "pergolt-tool: error: short.s19 holds no data for byte 600 of the image (address 0x258): "
       "the block takes bytes 59 to 1220 from the base 0x0\n"},
      {"block.hex", 2, "pergolt-tool: error: block.hex holds no data for byte 256 of the image"},
      {"bare.s19", 2, "pergolt-tool: error: bare.s19:1: wrong checksum"},
      {"titled.hex", 2,
       "pergolt-tool: error: titled.hex:1: a HEX record begins with ':' (read as ihex)\n"},
      {"field.hex", 2,
       "pergolt-tool: error: field.hex:1: an extended linear address record has 0000 in its "
       "address field, not 0001 (read as ihex)\n"},
      {"hole.hex", 0, ""},
      {"colon.img", 0, ""},
  };
  for (const auto& c : cases) {
    for (const char* command : {"show", "export"}) {
      auto r = Tool({command, c.file});
      EXPECT_EQ(r.exit_status, c.status) << command << " " << c.file << ": " << r.err;
      EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << command << " " << c.file << ": " << r.err;
    }
  }
  // 16 bytes at the top of the 32-bit addresses: the image is more than
  // any EPROM's, where a command takes all of its bytes.
  std::string top = good;
  // Goes in before the end record: a linear address record sets the upper half to FFFF, and the
  // data record fills FFF0 to FFFF. Together with the data at 0 the file spans 0 to 0xFFFFFFFF,
  // which is 4294967296 bytes.
  top.insert(top.rfind(":00000001FF"),
             ":02000004FFFFFC\n:10FFF000000102030405060708090A0B0C0D0E0F89\n");
  WriteFile(Path("top.hex"), top);
  EXPECT_EQ(Tool({"show", "top.hex"}).exit_status, 0);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"export", "top.hex"},
                                               {"diff", "top.hex", "my.img"},
                                               {"convert", "top.hex", "top.bin"}}) {
    auto r = Tool(args);
    EXPECT_EQ(r.exit_status, 2) << args[0] << ": " << r.err;
    EXPECT_EQ(r.err,
              "pergolt-tool: error: top.hex holds data from 0x0 to 0xFFFFFFFF: 4294967296 bytes "
              "from the base 0x0, more than the 1048576 bytes of the largest EPROM, a 27C080\n")
        << args[0];
  }
}

// A configuration that sets a random choice of keys, of every kind.
std::string RandomConfiguration(std::mt19937& random) {
  const std::string chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // One to six characters, with an SSID from 0 to 15 on half of the draws. These are callsigns
  // that fit their field, so a generated configuration does not stop the merge.
  auto call = [&] {
    std::string c;
    for (std::size_t n = 1 + random() % 6; n > 0; --n) c += chars[random() % chars.size()];
    return random() % 2 ? c : c + "-" + std::to_string(random() % 16);
  };
  testsupport::ValueMakers make;
  make.callsign = call;
  // No callsigns to three. An empty path is wanted too: it clears the field, whereas a value of
  // commas alone would stop the run with status 3.
  make.path = [&] {
    std::string value;
    for (std::size_t n = random() % 4; n > 0; --n) value += (value.empty() ? "" : ",") + call();
    return value;
  };
  // 0 to 69999 goes past both 255 and 65535, so numbers that wrap around are part of what binary
  // and load file must agree on.
  make.number = [&] { return std::to_string(random() % 70000); };
  // Up to 89 characters, more than the 70 bytes that Beacon1Text takes, so texts that are too long
  // turn up as well.
  make.text = [&] {
    std::string value;
    for (std::size_t n = random() % 90; n > 0; --n) value += chars[random() % chars.size()];
    return value;
  };
  return "// generated\n" + testsupport::RandomConfiguration(random, make);
}

TEST_F(LoadFilesTest, ApplyToALoadFileIsPergoltsRunOnTheBinary) {
  // With a fixed seed the engine gives the same numbers on each run, so a failure can be repeated.
  std::mt19937 random(9);
  int runs = 0;
  for (int round = 0; round < 3; ++round) {
    for (const Shape& s : kShapes) {
      // 1221 is the smallest size that holds the whole block, whose last byte is 1220.
      std::string image = RandomImage(random, 1221 + random() % 3000);
      std::string config = RandomConfiguration(random);
      WriteFile(Path("my.img"), image);
      WriteFile(Path("my.cfg"), config);
      std::vector<std::string> args = {"my.img", "-binary", "-offset", Hex(s.base),
                                       "-o",     "my.load", s.format};
      args.insert(args.end(), s.options.begin(), s.options.end());
      SrecCat(args);
      // Kept from before the apply, because the tool rewrites my.load in place and the lines are
      // compared further down.
      std::string before = ReadFile(Path("my.load"));
      auto binary = Tool({"apply", "my.img", "my.cfg"});
      auto load = Tool({"apply", "my.load", "my.cfg"});
      ASSERT_EQ(load.exit_status, binary.exit_status) << Describe(s) << ": " << load.err;
      ASSERT_EQ(binary.exit_status, 0) << binary.err;
      EXPECT_EQ(load.out, binary.out);
      EXPECT_EQ(load.err, binary.err) << Describe(s);
      // srec_cat moves the data back down by the base and writes it out as a binary, which must
      // equal my.img after the same apply.
      EXPECT_EQ(SrecCat({"my.load", s.format, "-offset", "-" + Hex(s.base), "-o", "-", "-binary"}),
                ReadFile(Path("my.img")))
          << Describe(s);
      // Only records of the block's bytes differ, line for line.
      std::string after = ReadFile(Path("my.load"));
      loadfile::LoadFile parsed;
      ASSERT_NE(loadfile::Detect(before, parsed).format, loadfile::Format::kBinary);
      std::vector<std::string> old_lines = Lines(before), new_lines = Lines(after);
      // Has to stop the test, since the loop below uses line numbers of the old file to index the
      // lines of the new one.
      ASSERT_EQ(old_lines.size(), new_lines.size()) << Describe(s);
      for (const loadfile::Record& r : parsed.records) {
        // Tests whether the record's bytes overlap the block. With 16-byte records, one at offset
        // 32 ends at 48 and must stay as it was, while one at offset 48 ends at 64, past 59, and
        // may change. Header, address and end records carry no data, so they must stay too. Lines
        // count from 1, hence the - 1.
        bool in_block = r.data && r.address < s.base + 1221 && r.address + r.length > s.base + 59;
        if (!in_block) {
          EXPECT_EQ(old_lines[r.line - 1], new_lines[r.line - 1]) << Describe(s);
        }
      }
      ++runs;
    }
  }
  // Three rounds over eight shapes. A shape added to or taken from kShapes has to be reflected
  // here.
  EXPECT_EQ(runs, 24);
}

// The same three values go to the binary and to each load file. What counts is the report, the
// bytes srec_cat reads back, the backup and an unchanged number of lines.
TEST_F(LoadFilesTest, SetWritesALoadFileBackAsItWritesTheBinary) {
  std::mt19937 random(13);
  for (const Shape& s : kShapes) {
    std::string image = RandomImage(random, 1221 + random() % 2000);
    WriteFile(Path("my.img"), image);
    std::vector<std::string> args = {"my.img", "-binary", "-offset", Hex(s.base),
                                     "-o",     "my.load", s.format};
    args.insert(args.end(), s.options.begin(), s.options.end());
    SrecCat(args);
    std::string before = ReadFile(Path("my.load"));
    const std::vector<std::string> values = {"TxDelay=40", "InfoText=Hilltop digi",
                                             "NorthPath=AB1CD-2"};
    std::vector<std::string> on_binary = {"set", "--backup", "my.img"},
                             on_load = {"set", "--backup", "my.load"};
    on_binary.insert(on_binary.end(), values.begin(), values.end());
    on_load.insert(on_load.end(), values.begin(), values.end());
    auto binary = Tool(on_binary);
    auto load = Tool(on_load);
    ASSERT_EQ(binary.exit_status, 0) << binary.err;
    EXPECT_EQ(load.exit_status, 0) << Describe(s) << ": " << load.err;
    EXPECT_EQ(load.out, binary.out) << Describe(s);
    EXPECT_EQ(SrecCat({"my.load", s.format, "-offset", "-" + Hex(s.base), "-o", "-", "-binary"}),
              ReadFile(Path("my.img")))
        << Describe(s);
    EXPECT_EQ(ReadFile(Path("my.load.bak")), before) << Describe(s);
    EXPECT_EQ(Lines(ReadFile(Path("my.load"))).size(), Lines(before).size()) << Describe(s);
    // A value that stops pergolt's merge writes nothing.
    std::string now = ReadFile(Path("my.load"));
    // Commas alone hold no callsign, which stops the merge with status 3 as it does for apply.
    auto stopped = Tool({"set", "my.load", "Beacon1Path=,,"});
    EXPECT_EQ(stopped.exit_status, 3) << stopped.err;
    EXPECT_EQ(ReadFile(Path("my.load")), now);
    // A backup left behind would be in the way of the next shape's run with --backup.
    std::remove(Path("my.load.bak").c_str());
    std::remove(Path("my.img.bak").c_str());
  }
}

// A network's images from a load file master: in its format by default,
// in any other with --format, each srec_cat's binary of what the binary
// master gives.
TEST_F(LoadFilesTest, BuildWritesEachSitesImageInTheFormatAskedFor) {
  std::string image = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  WriteFile(Path("master.img"), image);
  WriteFile(Path("tail.bin"), std::string(40, 'T'));
  // Behind the image come a gap of 60 bytes and the 40 bytes of tail.bin; end is the address just
  // past them.
  const unsigned long long base = 0x8000, end = base + image.size() + 60 + 40;
  SrecCat({"master.img", "-binary", "-offset", Hex(base), "tail.bin", "-binary", "-offset",
           Hex(base + image.size() + 60), "-o", "master.hex", "-intel", "-output-block-size=16"});
  // The binary master as a build from the HEX file sees it: holes as 0xFF.
  WriteFile(Path("master.bin"),
            SrecCat({"master.hex", "-intel", "-fill", "0xFF", Hex(base), Hex(end), "-offset",
                     "-" + Hex(base), "-o", "-", "-binary"}));
  WriteFile(Path("base.cfg"), "Beacon1Text = club network\nTxDelay = 33\n");
  WriteFile(Path("hill.cfg"), "DigipeaterCallsign = AB1CD-3\n");
  WriteFile(Path("lake.cfg"), "DigipeaterCallsign = AB1CD-4\nInfoText = by the lake\n");
  // The reference build: the binaries in bin/ are what the images of the cases below must come to
  // once srec_cat has read them.
  auto r = Tool({"build", "master.bin", "base.cfg", "hill.cfg", "lake.cfg", "-o", "bin"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  static const struct {
    const char* master;
    std::vector<std::string> options;
    const char* extension;
    const char* srec_cat_format;  // nullptr: binary
  } cases[] = {
      {"master.hex", {}, ".hex", "-intel"},
      {"master.hex", {"--format", "srec"}, ".s19", "-motorola"},
      {"master.hex", {"--format", "bin"}, ".img", nullptr},
      {"master.bin", {"--format", "ihex"}, ".hex", "-intel"},
  };
  for (const auto& c : cases) {
    // Extension and master together give each case a directory of its own; the record comparison
    // further down relies on the name out.hexmaster.hex.
    std::string dir = std::string("out") + c.extension + c.master;
    std::vector<std::string> args = {"build",    c.master, "base.cfg", "hill.cfg",
                                     "lake.cfg", "-o",     dir};
    args.insert(args.end(), c.options.begin(), c.options.end());
    r = Tool(args);
    ASSERT_EQ(r.exit_status, 0) << dir << ": " << r.err;
    for (const char* site : {"hill", "lake"}) {
      std::string name = dir + "/" + site + c.extension;
      ASSERT_TRUE(testsupport::FileExists(Path(name))) << name << "\n" << r.out;
      std::string expected = ReadFile(Path(std::string("bin/") + site + ".img"));
      std::string got = ReadFile(Path(name));
      if (c.srec_cat_format != nullptr) {
        // A binary carries no addresses, so what is built from master.bin starts at 0, while
        // master.hex hands its base on to the images.
        unsigned long long from = std::string(c.master) == "master.bin" ? 0 : base;
        // The fill covers the whole expected range, so the gap that the load file leaves open
        // compares equal to the 0xFF bytes of master.bin.
        got = SrecCat({name, c.srec_cat_format, "-fill", "0xFF", Hex(from),
                       Hex(from + expected.size()), "-offset", "-" + Hex(from), "-o", "-",
                       "-binary"});
      }
      EXPECT_EQ(got, expected) << name;
    }
  }
  // In its own format only the block's records differ from the master's.
  std::vector<std::string> master = Lines(ReadFile(Path("master.hex")));
  std::vector<std::string> hill = Lines(ReadFile(Path("out.hexmaster.hex/hill.hex")));
  ASSERT_EQ(hill.size(), master.size());
  for (std::size_t i = 0; i < master.size(); ++i) {
    // Only records with 16 data bytes begin with ":10". The others, such as address records and
    // the end record, must be the same in both files.
    if (master[i].rfind(":10", 0) != 0) {
      EXPECT_EQ(hill[i], master[i]) << i;
      continue;
    }
    // Characters 3 to 6 are the record's address field. For a record at 0x8020 the offset is 32,
    // and 32 + 16 = 48 lies before the block, so the line must match; one at 0x8030 reaches 64 and
    // may differ.
    unsigned offset = std::stoul(master[i].substr(3, 4), nullptr, 16) - base;
    if (offset + 16 <= 59 || offset >= 1221) {
      EXPECT_EQ(hill[i], master[i]) << i;
    }
  }
  r = Tool({"build", "master.hex", "base.cfg", "hill.cfg", "-o", "x", "--format", "elf"});
  EXPECT_EQ(r.exit_status, 64);
  EXPECT_EQ(r.err, "pergolt-tool: error: --format takes bin, ihex or srec, not 'elf'\n");
}

// Failing runs share one my.hex that is not written again between them, so the comparison after
// the loop shows that none of them changed it. The runs that succeed come only after that.
TEST_F(LoadFilesTest, ApplyWritesNothingWhenTheRunFails) {
  std::string image = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  WriteFile(Path("my.img"), image);
  WriteFile(Path("my.cfg"), ReadFile(PERGOLT_SOURCE_DIR "/examples/example.cfg"));
  WriteFile(Path("stop.cfg"), "Beacon1Path = ,,,\n");
  SrecCat({"my.img", "-binary", "-offset", "0x8000", "-o", "my.hex", "-intel"});
  std::string good = ReadFile(Path("my.hex"));
  std::string unsigned_image = image;
  // Byte 60 is the second byte of the signature, so the file loads without fault but is not
  // recognised as an image.
  unsigned_image[60] = 'x';
  WriteFile(Path("other.img"), unsigned_image);
  SrecCat({"other.img", "-binary", "-o", "other.s19", "-motorola"});
  std::string bad = good;
  bad[bad.find('\n', 40) + 12] ^= 1;  // a digit of the third line's data
  WriteFile(Path("bad.hex"), bad);
  // The two wrong bases fail for different reasons. From 0x7F00, byte 59 would be at 0x7F3B, where
  // the file has no data; from 0x8001, the data at 0x8000 lies below the image's start.
  static const struct {
    std::vector<std::string> args;
    int status;
    const char* err;
  } cases[] = {
      {{"apply", "my.hex", "stop.cfg"},
       3,
       "pergolt-tool: error: stop.cfg:1: Beacon1Path = ',,,' holds no callsign: the run stops "
       "there; my.hex is left as it was\n"},
      {{"apply", "bad.hex", "my.cfg"}, 2, "pergolt-tool: error: bad.hex:3: wrong checksum"},
      {{"apply", "other.s19", "my.cfg"},
       1,
       "pergolt-tool: error: other.s19 is not a TALVEN 1.9 image: bytes 59 to 66 do not hold"},
      {{"apply", "my.hex", "my.cfg", "--base", "0x7F00"},
       2,
       "pergolt-tool: error: my.hex holds no data for byte 59 of the image (address 0x7F3B)"},
      {{"apply", "my.hex", "my.cfg", "--base", "0x8001"},
       2,
       "pergolt-tool: error: my.hex holds data at 0x8000, below the base 0x8001\n"},
      {{"apply", "my.hex", "my.cfg", "--base", "x"}, 64, "pergolt-tool: error: --base takes"},
  };
  for (const auto& c : cases) {
    // Each failure is repeated with --backup, since a run that writes nothing must not leave a
    // backup either.
    for (bool backup : {false, true}) {
      std::vector<std::string> args = c.args;
      if (backup) args.push_back("--backup");
      auto r = Tool(args);
      std::string shown = args[1] + " " + args[2] + (backup ? " --backup" : "");
      EXPECT_EQ(r.exit_status, c.status) << shown << ": " << r.err;
      EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << shown << ": " << r.err;
      EXPECT_FALSE(testsupport::FileExists(Path(args[1] + ".bak"))) << shown;
    }
  }
  EXPECT_EQ(ReadFile(Path("my.hex")), good);
  EXPECT_EQ(ReadFile(Path("bad.hex")), bad);

  // The new file keeps the old one's permissions.
  chmod(Path("my.hex").c_str(), 0640);
  auto kept = Tool({"apply", "-q", "my.hex", "my.cfg"});
  EXPECT_EQ(kept.exit_status, 0) << kept.err;
  struct stat st;
  ASSERT_EQ(stat(Path("my.hex").c_str(), &st), 0);
  // The mask drops the file type and keeps the permission bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  WriteFile(Path("my.hex"), good);

  // A backup in the way stops the run before anything is written; one made
  // is the file as it was.
  WriteFile(Path("my.hex.bak"), "in the way");
  // The existing backup must survive as well, so it is neither overwritten nor removed by the
  // refusal.
  auto r = Tool({"apply", "--backup", "my.hex", "my.cfg"});
  EXPECT_EQ(r.exit_status, 73) << r.err;
  EXPECT_EQ(ReadFile(Path("my.hex")), good);
  EXPECT_EQ(ReadFile(Path("my.hex.bak")), "in the way");
  std::remove(Path("my.hex.bak").c_str());
  r = Tool({"apply", "--backup", "my.hex", "my.cfg"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(ReadFile(Path("my.hex.bak")), good);
  EXPECT_NE(ReadFile(Path("my.hex")), good);
}

// Runs on one load file take turns: each one's change survives the others,
// also those whose new file replaced the one it waited for.
TEST_F(LoadFilesTest, ConcurrentAppliesOnALoadFileLoseNoChange) {
  std::string image = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  WriteFile(Path("my.img"), image);
  SrecCat({"my.img", "-binary", "-o", "my.s28", "-motorola", "-address-length=3"});
  // Each run sets a key of its own to 77, so a run that wrote back a stale copy of the file would
  // show up as some other key without its 77.
  const char* keys[] = {"TxDelay", "SlotTime", "Frack", "Retry", "RespTime", "AuxRate"};
  for (const char* key : keys)
    WriteFile(Path(std::string(key) + ".cfg"), std::string(key) + " = 77\n");
  std::vector<std::thread> runs;
  // Sized before the threads start, so each one writes to its own element and the vector does not
  // move underneath them.
  std::vector<testsupport::RunResult> results(std::size(keys));
  for (std::size_t i = 0; i < std::size(keys); ++i) {
    // i is captured by value because the loop goes on changing it while the threads run. The rest
    // is captured by reference and stays alive until the joins below.
    runs.emplace_back([&, i] {
      results[i] = Tool({"apply", "-q", "my.s28", std::string(keys[i]) + ".cfg"});
    });
  }
  for (std::thread& t : runs) t.join();
  for (const auto& r : results) EXPECT_EQ(r.exit_status, 0) << r.err;
  auto shown = Tool({"show", "my.s28"});
  for (const char* key : keys) {
    // The newline in front and the blank behind make this match a whole key at the start of a
    // line.
    std::size_t line = shown.out.find(std::string("\n") + key + " ");
    ASSERT_NE(line, std::string::npos) << key;
    std::size_t end = shown.out.find('\n', line + 1);
    // The last three characters of the line. The blank is part of the comparison, so a value such
    // as 177 does not pass for 77.
    EXPECT_EQ(shown.out.substr(end - 3, 3), " 77") << key << "\n" << shown.out;
  }
}

TEST_F(LoadFilesTest, ConvertsBinaryToWhatSrecCatReadsBack) {
  std::mt19937 random(3);
  // first_record pins how each file opens. At 0x8000 the addresses fit into 16 bits and the HEX
  // file starts with data at once; at 0x10000 it needs a linear address record first, with 0001 as
  // the upper half.
  static const struct {
    const char* out;
    const char* srec_cat_format;
    std::vector<std::string> options;
    unsigned long long base;
    std::size_t size;  // 0: the binary's own
    const char* first_record;
  } cases[] = {
      {"a.hex", "-intel", {}, 0, 0, ":10000000"},
      {"b.hex",
       "-intel",
       {"--base", "0x8000", "--size", "32K", "--fill", "0xFF"},
       0x8000,
       32768,
       ":10800000"},
      {"c.s19", "-motorola", {"--base", "32768"}, 0x8000, 0, "S0030000FC"},
      {"d.s28",
       "-motorola",
       {"--base", "0x12340", "--size", "0x2000", "--fill", "0"},
       0x12340,
       0x2000,
       "S0030000FC"},
      {"e.s37", "-motorola", {"--base", "0xFF000000"}, 0xFF000000, 0, "S0030000FC"},
      {"f.out",
       "-intel",
       {"--format", "ihex", "--base", "0x10000", "--size", "128K"},
       0x10000,
       131072,
       ":020000040001F9"},
  };
  for (const auto& c : cases) {
    // 1500 to 4499 bytes, less than the smallest --size in the table, 0x2000, so a size always
    // means padding and not a refusal.
    std::string image = RandomImage(random, 1500 + random() % 3000);
    WriteFile(Path("in.bin"), image);
    std::vector<std::string> args = {"convert", "in.bin", c.out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto r = Tool(args);
    ASSERT_EQ(r.exit_status, 0) << c.out << ": " << r.err;
    EXPECT_EQ(r.out + r.err, "") << c.out;
    std::string expected = image;
    if (c.size != 0) {
      // The last option is the fill in the rows for b.hex and d.s28. f.out ends in its size and
      // gives no fill, so its padding is expected to be 0xFF, which is the default.
      bool zero = c.options.back() == "0";
      expected.resize(c.size, zero ? '\0' : '\xFF');
    }
    EXPECT_EQ(
        SrecCat({c.out, c.srec_cat_format, "-offset", "-" + Hex(c.base), "-o", "-", "-binary"}),
        expected)
        << c.out;
    EXPECT_EQ(ReadFile(Path(c.out)).rfind(c.first_record, 0), 0u) << c.out;
    // And back again, to the bytes that went in.
    r = Tool({"convert", c.out, "back.bin"});
    // No base is given on the way back: the binary starts at the lowest address that holds data,
    // so the original base leaves no padding in front.
    ASSERT_EQ(r.exit_status, 0) << c.out << ": " << r.err;
    EXPECT_EQ(ReadFile(Path("back.bin")), expected) << c.out;
  }
}

TEST_F(LoadFilesTest, ConvertsSrecCatsFilesAsSrecCatDoes) {
  std::mt19937 random(5);
  static const struct {
    const char* format;
    std::vector<std::string> shape;
  } cases[] = {
      {"-intel", {"-address-length=2", "-output-block-size=16"}},
      {"-intel", {"-address-length=3", "-output-block-size=32"}},
      {"-intel", {"-address-length=4", "-output-block-size=255"}},
      {"-motorola", {"-address-length=2", "-output-block-size=16"}},
      {"-motorola", {"-address-length=3", "-output-block-size=32"}},
      {"-motorola", {"-address-length=4", "-output-block-size=250"}},
  };
  for (const auto& c : cases) {
    // Two runs with a gap between, at a base other than 0.
    unsigned long long base = 0x4000 + (random() % 16) * 0x10;
    // The first run ends at base + 1400 and the second begins at base + 1500, which leaves a gap
    // of 100 bytes and puts the end of the data at base + 1800.
    std::string first = RandomImage(random, 1400), second = RandomImage(random, 300);
    WriteFile(Path("one.bin"), first);
    WriteFile(Path("two.bin"), second);
    std::vector<std::string> args = {"one.bin", "-binary", "-offset", Hex(base),
                                     "two.bin", "-binary", "-offset", Hex(base + 1500),
                                     "-o",      "in.txt",  c.format};
    args.insert(args.end(), c.shape.begin(), c.shape.end());
    SrecCat(args);
    // 2K pads the 1800 bytes to 2048. No --fill is given, so both the gap and the padding are
    // expected as 0xFF, as in srec_cat's version below.
    auto r = Tool({"convert", "in.txt", "out.bin", "--size", "2K"});
    ASSERT_EQ(r.exit_status, 0) << c.shape[0] << ": " << r.err;
    std::string theirs = SrecCat({"in.txt", c.format, "-fill", "0xFF", Hex(base), Hex(base + 2048),
                                  "-offset", "-" + Hex(base), "-o", "-", "-binary"});
    EXPECT_EQ(ReadFile(Path("out.bin")), theirs) << c.format << " " << c.shape[0];
    // Converted to the other format the gap stays a gap. (An S-record file
    // always gets an end record, which srec_cat reads as a start address.)
    r = Tool({"convert", "in.txt", "other", "--format", c.format[1] == 'i' ? "srec" : "ihex"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const char* other = c.format[1] == 'i' ? "-motorola" : "-intel";
    // Both files are brought to the same HEX form without header or start address, so only data
    // and addresses count. A gap that had been filled would appear as extra data.
    EXPECT_EQ(SrecCat({"other", other, "-o", "-", "-intel", "-data-only"}),
              SrecCat({"in.txt", c.format, "-o", "-", "-intel", "-data-only"}))
        << c.format << " " << c.shape[0];
  }
}

TEST_F(LoadFilesTest, ConvertRefusesWhatItCannotDoExactly) {
  // Ten bytes at 0x8 to 0x11. Spans in the messages are counted from 0x8, the lowest address with
  // data, when no --base is given.
  const std::string good = ":0A0008005152535455565758595A97\n:00000001FF\n";
  WriteFile(Path("good.hex"), good);
  WriteFile(Path("bad.hex"), ":0A0008005152535455565758595A97\n:0A0008005152535455565758595A98\n");
  WriteFile(Path("img.bin"), std::string(2000, 'x'));
  // One byte past the largest chip's end, and 16 bytes at the top of the
  // 32-bit addresses, which a binary cannot hold in memory.
  const std::string data = good.substr(0, good.find('\n') + 1), end = ":00000001FF\n";
  // A single byte at 0x100008, which with the data from 0x8 makes 1048577 bytes, one too many. The
  // byte of edge.hex sits one address lower and makes exactly 1048576, which must still convert.
  WriteFile(Path("far.hex"), data + ":020000040010EA\n:010008007780\n" + end);
  WriteFile(Path("edge.hex"), data + ":020000040010EA\n:010007007781\n" + end);
  WriteFile(Path("top.hex"),
            data + ":02000004FFFFFC\n:10FFF000000102030405060708090A0B0C0D0E0F89\n" + end);
  WriteFile(Path("field.hex"), ":020001021000EB\n" + good);
  WriteFile(Path("titled.s19"), "firmware\nS107000001020304EE\nS9030000FC\n");
  // far.hex is refused for an S-record output too once --fill is given, as the fill would have to
  // cover the whole span. For img.bin only 1024 addresses are left from 0xFFFFFC00 to the top, too
  // few for its 2000 bytes.
  static const struct {
    std::vector<std::string> args;
    int status;
    const char* err;
  } cases[] = {
      {{"convert", "bad.hex", "x.bin"},
       2,
       "pergolt-tool: error: bad.hex:2: wrong checksum 98: the record's bytes give 97 (read as "
       "ihex)\n"},
      {{"convert", "good.hex", "x.bin", "--base", "0x10"},
       2,
       "pergolt-tool: error: good.hex holds data at 0x8, below the base 0x10\n"},
      {{"convert", "good.hex", "x.bin", "--size", "4"},
       2,
       "pergolt-tool: error: good.hex holds data from 0x8 to 0x11: 10 bytes from the base 0x8, "
       "more than --size 4\n"},
      {{"convert", "good.hex", "x.bin", "--size", "1025K"},
       64,
       "pergolt-tool: error: --size takes a number of bytes up to 1048576, a 27C080's, such as "
       "32768, 0x8000 or 32K, not '1025K'\n"},
      {{"convert", "far.hex", "x.bin"},
       2,
       "pergolt-tool: error: far.hex holds data from 0x8 to 0x100008: 1048577 bytes from the base "
       "0x8, more than the 1048576 bytes of the largest EPROM, a 27C080\n"},
      {{"convert", "far.hex", "x.s19", "--fill", "0"},
       2,
       "pergolt-tool: error: far.hex holds data from 0x8 to 0x100008: 1048577 bytes"},
      {{"convert", "top.hex", "x.bin"},
       2,
       "pergolt-tool: error: top.hex holds data from 0x8 to 0xFFFFFFFF: 4294967288 bytes from the "
       "base 0x8, more than the 1048576 bytes of the largest EPROM, a 27C080\n"},
      {{"convert", "field.hex", "x.bin"},
       2,
       "pergolt-tool: error: field.hex:1: an extended segment address record has 0000 in its "
       "address field, not 0001 (read as ihex)\n"},
      {{"convert", "titled.s19", "x.bin"},
       2,
       "pergolt-tool: error: titled.s19:1: an S-record begins with 'S' (read as srec)\n"},
      {{"convert", "good.hex", "x.txt"},
       64,
       "pergolt-tool: error: which format is x.txt? Give --format bin, ihex or srec\n"},
      {{"convert", "good.hex", "x.bin", "--format", "elf"},
       64,
       "pergolt-tool: error: --format takes bin, ihex or srec, not 'elf'\n"},
      {{"convert", "good.hex", "x.bin", "--fill", "256"},
       64,
       "pergolt-tool: error: --fill takes a byte from 0 to 255 (0xFF), not '256'\n"},
      {{"convert", "good.hex", "x.bin", "--size", "2G"}, 64, "--size takes a number of bytes"},
      {{"convert", "good.hex", "x.bin", "--base", "0x100000000"},
       64,
       "--base takes an address from 0 to 0xFFFFFFFF"},
      {{"convert", "img.bin", "x.s19", "--base", "0xFFFFFC00"},
       2,
       "pergolt-tool: error: the image would reach past 0xFFFFFFFF, the highest address of srec\n"},
      {{"convert", "missing.hex", "x.bin"}, 2, "pergolt-tool: error: cannot find missing.hex\n"},
      {{"convert", "good.hex", "x.bin", "--fill"},
       64,
       "pergolt-tool: error: --fill needs a value: BYTE\n"},
      {{"convert", "good.hex", "good.hex", "--format", "srec"}, 73, "is the image good.hex itself"},
  };
  // A file whose data lies far apart converts to another as it is.
  auto kept = Tool({"convert", "top.hex", "top.s37"});
  EXPECT_EQ(kept.exit_status, 0) << kept.err;
  EXPECT_EQ(SrecCat({"top.s37", "-motorola", "-o", "-", "-intel", "-data-only"}),
            SrecCat({"top.hex", "-intel", "-o", "-", "-intel", "-data-only"}));
  kept = Tool({"convert", "edge.hex", "one.bin"});
  EXPECT_EQ(kept.exit_status, 0) << kept.err;
  EXPECT_EQ(ReadFile(Path("one.bin")).size(), std::size_t{1} << 20);
  // Runs after the two conversions that succeed, whose outputs have other names, so an x.bin or
  // x.s19 found here can come only from a refused run.
  for (const auto& c : cases) {
    auto r = Tool(c.args);
    std::string shown = c.args[1] + " " + c.args[2];
    EXPECT_EQ(r.exit_status, c.status) << shown << ": " << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << shown << ": " << r.err;
    EXPECT_FALSE(testsupport::FileExists(Path("x.bin")) || testsupport::FileExists(Path("x.s19")))
        << shown;
  }
  // Covers the last row, which names good.hex as both input and output and must not have touched
  // it.
  EXPECT_EQ(ReadFile(Path("good.hex")), good);
}

}  // namespace
