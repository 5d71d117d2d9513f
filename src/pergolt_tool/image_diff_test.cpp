// diff of two images: the fields, the bytes outside the block, the lengths
// and the digests, and the status that says whether they are the same.
#include <gtest/gtest.h>

#include "pergolt_tool/network_fixture.h"
#include "sha256/sha256.h"
#include "testsupport/image_bytes.h"

namespace network_test {
namespace {

class ImageDiffTest : public NetworkTest {};

TEST_F(ImageDiffTest, InsideOutsideAndLength) {
  const std::string a = ExampleImage();
  std::string inside = a, outside = a, longer = a + "tail", password = a;
  testsupport::SetField(inside, "InfoText", std::string("Other\0", 6));
  testsupport::SetField(inside, "TxDelay", "\x31");
  outside[3] ^= 0x01;
  outside[1500] ^= 0x80;
  outside[1501] ^= 0x80;
  testsupport::SetField(password, "SysopPassword", std::string("changed\0", 8));
  std::string sha_a = sha256::HexOf(a);
  static const struct {
    const char* name;
    const std::string* b;
    const char* lines;  // before the digests
    int status;
  } cases[] = {
      {"identical", &a, "outside the block: no byte differs\n", 0},
      {"inside", &inside,
       "TxDelay: 30 -> 49\nInfoText: \"Example digipeater\" -> \"Other\"\n"
       "outside the block: no byte differs\n",
       1},
      {"outside", &outside, "outside the block: 3 bytes differ, the first at offset 3\n", 1},
      {"length", &longer,
       "outside the block: 4 bytes differ, the first at offset 2048\nlength: 2048 -> 2052 bytes\n",
       1},
      {"password", &password,
       "SysopPassword: ******** -> ********\noutside the block: no byte differs\n", 1},
  };
  Write("a.img", a);
  for (const auto& c : cases) {
    Write("b.img", *c.b);
    auto r = Tool({"diff", "a.img", "b.img"});
    EXPECT_EQ(r.exit_status, c.status) << c.name << "\n" << r.err;
    EXPECT_EQ(r.out, std::string(c.lines) + "a.img: SHA-256 " + sha_a + "\nb.img: SHA-256 " +
                         sha256::HexOf(*c.b) + "\n")
        << c.name;
    EXPECT_EQ(r.err, "") << c.name;
    EXPECT_EQ(Read("a.img"), a);
    EXPECT_EQ(Read("b.img"), *c.b);
  }
}

TEST_F(ImageDiffTest, JsonAndErrors) {
  std::string b = ExampleImage();
  b[0] = 'X';
  Write("a.img", ExampleImage());
  Write("b.img", b);
  Write("c.cfg", "TxDelay = 30\n");
  auto r = Tool({"diff", "--json", "a.img", "b.img"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out,
            "{\"a\": \"a.img\", \"b\": \"b.img\", \"length_a\": 2048, \"length_b\": 2048, "
            "\"changes\": [\n], \"outside_count\": 1, \"outside_first\": 0, "
            "\"sha256_a\": \"" +
                sha256::HexOf(ExampleImage()) + "\", \"sha256_b\": \"" + sha256::HexOf(b) +
                "\", \"identical\": false}\n");
  // A configuration in the second place is still the preview of a merge.
  r = Tool({"diff", "a.img", "c.cfg"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out.find("SHA-256"), std::string::npos);
  // A second name that is not there is what its name says it would be.
  static const struct {
    const char* name;
    const char* err;
  } missing[] = {
      {"missing.img", "pergolt-tool: error: cannot find image missing.img\n"},
      {"chip.HEX", "pergolt-tool: error: cannot find image chip.HEX\n"},
      {"chip.s19", "pergolt-tool: error: cannot find image chip.s19\n"},
      {"missing.cfg", "pergolt-tool: error: cannot find configuration file missing.cfg\n"},
      {"missing", "pergolt-tool: error: cannot find configuration file missing\n"},
  };
  for (const auto& m : missing) {
    r = Tool({"diff", "a.img", m.name});
    EXPECT_EQ(r.exit_status, 2) << m.name;
    EXPECT_EQ(r.err, m.err);
    EXPECT_EQ(r.out, "");
  }
}

// An export names the image it came from, so that it can be told whose
// settings it holds; with no date, the same image exports the same bytes.
TEST_F(ImageDiffTest, ExportNamesItsImage) {
  std::string image = ExampleImage();
  Write("ex.img", image);
  auto first = Tool({"export", "ex.img"});
  ASSERT_EQ(first.exit_status, 0) << first.err;
  EXPECT_EQ(first.out.substr(0, first.out.find('\n') + 1),
            "// pergolt-tool " PERGOLT_VERSION " export of ex.img: 2048 bytes, SHA-256 " +
                sha256::HexOf(image) + "\n");
  EXPECT_EQ(Tool({"export", "ex.img"}).out, first.out);
  image[2000] ^= 1;  // outside the block: the settings are the same, the image is not
  Write("ex.img", image);
  auto second = Tool({"export", "ex.img"});
  EXPECT_NE(second.out.find(sha256::HexOf(image)), std::string::npos);
  EXPECT_EQ(second.out.substr(second.out.find('\n')), first.out.substr(first.out.find('\n')));
}

}  // namespace
}  // namespace network_test
