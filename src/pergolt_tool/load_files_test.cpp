// pergolt-tool on EPROM load files, run as a user would, with srec_cat as the
// independent judge of every HEX and S-record file that goes in or comes
// out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <random>
#include <string>
#include <vector>

#include "testsupport/run.h"
#include "testsupport/srec_cat.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::RunSrecCat;
using testsupport::WriteFile;

std::string Hex(unsigned long long value) {
  char shown[24];
  std::snprintf(shown, sizeof shown, "0x%llX", value);
  return shown;
}

// Random bytes with the signature where an image has it.
std::string RandomImage(std::mt19937& random, std::size_t size) {
  std::string image(size, '\0');
  for (char& c : image) c = static_cast<char>(random());
  image.replace(59, 8, "TALVEN19");
  return image;
}

class LoadFilesTest : public ::testing::Test {
 protected:
  LoadFilesTest() { chmod(dir_.path().c_str(), 0755); }

  testsupport::RunResult Tool(const std::vector<std::string>& args) {
    testsupport::RunOptions options;
    options.working_dir = dir_.path();
    return testsupport::Run(testsupport::ToolProgram(), args, options);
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
  const char* format;
  std::vector<std::string> options;
  unsigned long long base;
};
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

TEST_F(LoadFilesTest, EveryCommandReadsALoadFileAsTheBinaryItHolds) {
  std::string image = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  WriteFile(Path("my.img"), image);
  WriteFile(Path("my.cfg"), ReadFile(PERGOLT_SOURCE_DIR "/examples/example.cfg"));
  // The binary's results, with its name put in where they show it.
  auto binary_show = Tool({"show", "--reveal-secrets", "my.img"});
  auto binary_export = Tool({"export", "my.img"});
  auto binary_diff = Tool({"diff", "my.img", "my.cfg"});
  ASSERT_EQ(binary_show.exit_status, 0) << binary_show.err;
  auto fields = [](const std::string& out) { return out.substr(out.find('\n')); };
  for (const Shape& s : kShapes) {
    // The image, and behind a gap, more data past its end.
    WriteFile(Path("tail.bin"), "after a gap");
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
    EXPECT_EQ(diff.out, binary_diff.out) << Describe(s);
    // A base below the data leaves the image's front without data, which
    // the block does not need.
    auto lower = Tool({"show", "--base", Hex(s.base - (s.base >= 59 ? 59 : 0)), "my.load"});
    EXPECT_EQ(lower.exit_status, s.base >= 59 ? 2 : 0) << Describe(s) << lower.err;
  }
}

TEST_F(LoadFilesTest, AFaultyLoadFileIsAnErrorThatNamesItsLine) {
  std::string image = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  WriteFile(Path("my.img"), image);
  SrecCat({"my.img", "-binary", "-o", "good.hex", "-intel", "-output-block-size=16"});
  SrecCat({"my.img", "-binary", "-crop", "0", "600", "-o", "short.s19", "-motorola"});
  std::string good = ReadFile(Path("good.hex"));
  std::size_t third = good.find('\n', good.find('\n', good.find('\n') + 1) + 1) + 1;
  std::string bad_sum = good;
  bad_sum[third + 9] = bad_sum[third + 9] == '0' ? '1' : '0';  // a data digit of line 4
  WriteFile(Path("sum.hex"), bad_sum);
  WriteFile(Path("cut.hex"), good.substr(0, good.size() / 2));
  std::string hole = good;
  hole.erase(third, good.find('\n', third) + 1 - third);  // line 4, bytes 32 to 47
  WriteFile(Path("hole.hex"), hole);
  std::string hole_in_block = good;
  std::size_t at = hole_in_block.find(":10010000");
  hole_in_block.erase(at, hole_in_block.find('\n', at) + 1 - at);
  WriteFile(Path("block.hex"), hole_in_block);
  // A binary image may begin with what a load file begins with.
  std::string colon = image;
  colon.replace(0, 12, ":10000000FF\n");
  WriteFile(Path("colon.img"), colon);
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
}

TEST_F(LoadFilesTest, ConvertsBinaryToWhatSrecCatReadsBack) {
  std::mt19937 random(3);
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
    std::string image = RandomImage(random, 1500 + random() % 3000);
    WriteFile(Path("in.bin"), image);
    std::vector<std::string> args = {"convert", "in.bin", c.out};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto r = Tool(args);
    ASSERT_EQ(r.exit_status, 0) << c.out << ": " << r.err;
    EXPECT_EQ(r.out + r.err, "") << c.out;
    std::string expected = image;
    if (c.size != 0) {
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
    std::string first = RandomImage(random, 1400), second = RandomImage(random, 300);
    WriteFile(Path("one.bin"), first);
    WriteFile(Path("two.bin"), second);
    std::vector<std::string> args = {"one.bin", "-binary", "-offset", Hex(base),
                                     "two.bin", "-binary", "-offset", Hex(base + 1500),
                                     "-o",      "in.txt",  c.format};
    args.insert(args.end(), c.shape.begin(), c.shape.end());
    SrecCat(args);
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
    EXPECT_EQ(SrecCat({"other", other, "-o", "-", "-intel", "-data-only"}),
              SrecCat({"in.txt", c.format, "-o", "-", "-intel", "-data-only"}))
        << c.format << " " << c.shape[0];
  }
}

TEST_F(LoadFilesTest, ConvertRefusesWhatItCannotDoExactly) {
  const std::string good = ":0A0008005152535455565758595A97\n:00000001FF\n";
  WriteFile(Path("good.hex"), good);
  WriteFile(Path("bad.hex"), ":0A0008005152535455565758595A97\n:0A0008005152535455565758595A98\n");
  WriteFile(Path("img.bin"), std::string(2000, 'x'));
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
       "pergolt-tool: error: good.hex holds 10 bytes from the base, more than --size 4\n"},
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
  for (const auto& c : cases) {
    auto r = Tool(c.args);
    std::string shown = c.args[1] + " " + c.args[2];
    EXPECT_EQ(r.exit_status, c.status) << shown << ": " << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << shown << ": " << r.err;
    EXPECT_FALSE(testsupport::FileExists(Path("x.bin")) || testsupport::FileExists(Path("x.s19")))
        << shown;
  }
  EXPECT_EQ(ReadFile(Path("good.hex")), good);
}

}  // namespace
