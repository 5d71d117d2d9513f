// sheet and verify as a club uses them on the example network: the burn
// sheet's sums held against sums counted here, and chips read back, made
// here from the network's images the ways that burns go wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "image/config_block.h"
#include "image/fields.h"
#include "pergolt_tool/network_fixture.h"
#include "sha256/sha256.h"

namespace network_test {
namespace {

// The order is relied on: images_ is filled in it, the callsigns expected below follow it, and
// sheet is expected to list the folder's images in it. A new site also needs the counts of 3 below
// changed.
const char* const kSites[] = {"harbour", "hilltop", "valley"};

// A run that must be refused: its words, its status and the whole of what
// it says on the error stream.
struct Refusal {
  std::vector<std::string> args;
  // In the cases below, 64 goes with options that are wrong in themselves or do not go together,
  // and 2 with files that are missing, are no image or do not fit.
  int status;
  const char* err;
};

// The words of a run as its command line, for the message of a failure.
std::string CommandLine(const std::vector<std::string>& args) {
  std::string line = "pergolt-tool";
  for (const std::string& arg : args) line += " " + arg;
  return line;
}

// Gives each test a fresh build of the three sites, made by running the tool itself. The bytes
// read back from that build serve as the reference for the sums, the chips and the verdicts.
class ChipCommandsTest : public NetworkTest {
 protected:
  // Writes the master and the example configurations into the test's folder, builds, then reads
  // the images. The sites' files are flattened to names such as sites_valley.cfg, from which
  // images/sites_valley.img follows.
  void SetUp() override {
    Write("master.img", ExampleImage());
    Write("base.cfg", ReadFile(PERGOLT_SOURCE_DIR "/examples/network/base.cfg"));
    std::vector<std::string> args = {"build", "master.img", "base.cfg"};
    for (const char* site : kSites) {
      std::string name = std::string("sites_") + site + ".cfg";
      Write(name,
            ReadFile(std::string(PERGOLT_SOURCE_DIR "/examples/network/sites/") + site + ".cfg"));
      args.push_back(name);
    }
    args.insert(args.end(), {"-o", "images"});
    auto r = Tool(args);
    // Fatal on purpose: the images are missing after a failed build, and googletest skips a test's
    // body when its SetUp fails fatally, so no test goes on to index an empty images_.
    ASSERT_EQ(r.exit_status, 0) << r.err;
    for (const char* site : kSites) {
      // build names each image after its site's file.
      images_.push_back(Read(std::string("images/sites_") + site + ".img"));
    }
  }
  // Finds the image by its site's place in kSites. The reference points into images_, so it holds
  // as long as that vector is not changed. A name that is not in kSites gets the first image.
  const std::string& Site(const char* name) const {
    for (std::size_t i = 0; i < 3; ++i) {
      if (std::string(kSites[i]) == name) return images_[i];
    }
    return images_[0];
  }
  static std::string Name(const char* site) { return std::string("images/sites_") + site + ".img"; }
  // Images that fit no chip as the runs ask: larger than a 2716, and of a
  // size that fills none a whole number of times.
  void WriteMisfits() {
    // 2048 + 952 makes 3000 bytes, and the cut below leaves 1500. Both keep the configuration
    // block whole, as it ends at offset 1221, so it is the size alone that sets them apart from a
    // good image.
    Write("big.img", Site("hilltop") + std::string(952, '\0'));
    Write("odd.img", Site("hilltop").substr(0, 1500));
  }
  // Each run refused as its case says, with nothing on standard output and,
  // where `output` names one, no such file made.
  void ExpectRefused(std::span<const Refusal> cases, const char* output = nullptr) {
    // Uses EXPECT throughout, so one failing case does not hide the ones after it; the command
    // line in each message tells which it was.
    for (const Refusal& c : cases) {
      auto r = Tool(c.args);
      EXPECT_EQ(r.exit_status, c.status) << CommandLine(c.args);
      EXPECT_EQ(r.err, c.err) << CommandLine(c.args);
      EXPECT_EQ(r.out, "") << CommandLine(c.args);
      if (output != nullptr) {
        EXPECT_FALSE(Exists(output)) << CommandLine(c.args);
      }
    }
  }

  // images_[i] belongs to kSites[i], each 2048 bytes long.
  std::vector<std::string> images_;
};

// The bytes are taken as unsigned; as signed ones, 0xFF would count as -1. The carry is dropped at
// each step: 2048 bytes of 0xFF add up to 522240, which leaves 63488, or 0xF800.
std::uint16_t SumOf(const std::string& bytes) {
  std::uint32_t sum = 0;
  for (unsigned char c : bytes) sum = (sum + c) % 65536;
  return static_cast<std::uint16_t>(sum);
}

// Pads to four upper-case digits, so 0x2D gives "002D", the form that the sheet's label and sums
// use.
std::string Hex4(std::uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

// Where the key's field begins in a whole image: a field's own offset counts from the start of the
// block. The key must be one that the table has, as its index is used unchecked.
std::size_t OffsetOf(const char* key) {
  return image::kBlockOffset + image::kFields[image::IndexOfKey(key)].offset;
}

// The byte with the lowest bit that is `from` turned to the other value.
std::string Flip(std::string bytes, std::size_t at, bool from_one) {
  // Searches from bit 0 upwards. 0x2D has its lowest 0 at bit 1, so turning a 0 gives 0x2F, while
  // turning a 1 gives 0x2C. The string is a copy, so the caller's image stays as it was.
  for (unsigned bit = 0; bit < 8; ++bit) {
    unsigned mask = 1u << bit;
    if (((static_cast<unsigned char>(bytes[at]) & mask) != 0) == from_one) {
      bytes[at] = static_cast<char>(static_cast<unsigned char>(bytes[at]) ^ mask);
      return bytes;
    }
  }
  // Reached for 0xFF when a 0 is wanted and for 0x00 when a 1 is. The test is marked as failed but
  // goes on with the bytes unchanged.
  ADD_FAILURE() << "no such bit at " << at;
  return bytes;
}

// Builds the expected JSON from sums counted here, over the whole folder and for four ways of
// filling a chip. The options spell chips in several ways, and the output must give one form:
// "27c256" comes back as "27256".
TEST_F(ChipCommandsTest, TheSheetOfTheNetwork) {
  static const struct {
    std::vector<std::string> options;
    const char* chip;
    std::size_t chip_bytes;
    bool mirror;
    unsigned fill;
  } cases[] = {
      {{}, "2716", 2048, false, 0xFF},
      {{"--chip", "27c256"}, "27256", 32768, false, 0xFF},
      {{"--chip", "27256", "--fill", "0"}, "27256", 32768, false, 0x00},
      {{"--chip=27C010", "--mirror"}, "27C010", 131072, true, 0},
  };
  // In the order of kSites, since index i picks the site, its image and its callsign together.
  const char* const calls[] = {"AB1CD-3", "AB1CD-1", "AB1CD-2"};
  for (const auto& c : cases) {
    std::vector<std::string> args = {"sheet", "images", "--json"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto r = Tool(args);
    std::string expected = "[";
    std::vector<std::uint16_t> outside;
    for (std::size_t i = 0; i < 3; ++i) {
      const std::string& image = images_[i];
      std::string chip = image;
      while (c.mirror && chip.size() < c.chip_bytes) chip += image;
      // Adds the fill after the image. It changes nothing when the chip is already full: the 2716
      // is as large as the image, and the mirrored 27C010 holds 64 whole copies.
      chip.resize(c.chip_bytes, static_cast<char>(c.fill));
      // A mirrored chip holds the block once in each copy, so its sum counts as often: 64 times
      // for the 27C010. Cutting the product to 16 bits does no harm, because the sums are all
      // taken modulo 65536.
      std::uint16_t block_sum = SumOf(image.substr(image::kBlockOffset, image::kBlockSize)) *
                                (c.mirror ? c.chip_bytes / 2048 : 1);
      // The difference can fall below zero; the cast brings it back into 0 to 65535, as a sum with
      // its carry dropped needs.
      outside.push_back(static_cast<std::uint16_t>(SumOf(chip) - block_sum));
      expected +=
          std::string(i == 0 ? "" : ",") + "\n  {\"image\": \"" + Name(kSites[i]) +
          "\", \"chip\": \"" + c.chip + "\", \"chip_bytes\": " + std::to_string(c.chip_bytes) +
          ", \"image_bytes\": 2048, \"fill\": " + (c.mirror ? "null" : std::to_string(c.fill)) +
          ", \"mirror\": " + (c.mirror ? "true" : "false") +
          ", \"sum16\": " + std::to_string(SumOf(chip)) +
          ", \"sum16_outside_block\": " + std::to_string(outside.back()) + ", \"sha256\": \"" +
          sha256::HexOf(chip) + "\", \"callsign\": \"" + calls[i] + "\", \"label\": \"" + calls[i] +
          " " + c.chip + " CS=" + Hex4(SumOf(chip)) + "\"}";
    }
    expected += "\n]\n";
    EXPECT_EQ(r.exit_status, 0) << c.chip << r.err;
    EXPECT_EQ(r.out, expected) << c.chip;
    // One master: one sum outside the block.
    EXPECT_EQ(outside[0], outside[1]);
    EXPECT_EQ(outside[1], outside[2]);
  }
}

TEST_F(ChipCommandsTest, TheSheetForPeopleAndAsATable) {
  const std::string& hilltop = Site("hilltop");
  std::string sum = Hex4(SumOf(hilltop));
  auto r = Tool({"sheet", Name("hilltop")});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  // 59 and 1162 are the block's offset and size written out, so a change of the block's layout has
  // to be made here by hand.
  std::string outside =
      Hex4(static_cast<std::uint16_t>(SumOf(hilltop) - SumOf(hilltop.substr(59, 1162))));
  EXPECT_EQ(r.out, Name("hilltop") +
                       "\n  chip:      2716, 2048 bytes\n"
                       "  image:     2048 bytes; the rest of the chip: none\n"
                       "  sum:       " +
                       sum + " (bytes added, carry dropped); without the block " + outside +
                       "\n  SHA-256:   " + sha256::HexOf(hilltop) +
                       "\n  callsign:  AB1CD-1\n  label:     AB1CD-1 2716 CS=" + sum + "\n");
  // The table must repeat the figures of the report above for the same image. The fill is still
  // given as 0xFF, though a 2716 leaves nothing to fill.
  r = Tool({"sheet", "--csv", Name("hilltop")});
  EXPECT_EQ(r.out,
            "image,chip,chip_bytes,image_bytes,fill,mirror,sum16,sum16_outside_block,sha256,"
            "callsign,label\n" +
                Name("hilltop") + ",2716,2048,2048,0xFF,no," + sum + "," + outside + "," +
                sha256::HexOf(hilltop) + ",AB1CD-1,AB1CD-1 2716 CS=" + sum + "\n");
}

TEST_F(ChipCommandsTest, TheSheetRefusesWhatDoesNotFit) {
  WriteMisfits();
  // The two cases with status 64 name odd.img, which would not fill a 2716 evenly either. That the
  // option is blamed and not the image shows that options are judged first.
  static const Refusal cases[] = {
      {{"sheet", "--chip", "2716", "big.img"},
       2,
       "pergolt-tool: error: big.img holds 3000 bytes, more than the 2716 holds (2048 bytes)\n"},
      {{"sheet", "--mirror", "odd.img"},
       2,
       "pergolt-tool: error: --mirror: odd.img's 1500 bytes do not fill the 2716's 2048 bytes "
       "a whole number of times\n"},
      {{"sheet", "--chip", "27C16x", "odd.img"},
       64,
       "pergolt-tool: error: --chip takes 2716, 2732, 2764, 27128, 27256, 27512, 27C010, "
       "27C020, 27C040 and 27C080 (with or without the C), not '27C16x'\n"},
      {{"sheet", "--mirror", "--fill", "0", "odd.img"},
       64,
       "pergolt-tool: error: --mirror fills the chip with the image's repeats; it takes no "
       "--fill\n"},
      {{"sheet", "master.img", "empty"}, 2, "pergolt-tool: error: cannot find image empty\n"},
  };
  ExpectRefused(cases);
}

// `matches`, `programmable` and `erase` are put in as raw JSON, so the caller passes null, true or
// a name with its quotes already on; `fields` also comes quoted and separated by commas. `dump`,
// `nearest` and `verdict` get their quotes here.
std::string Json(const std::string& dump, const char* matches, const char* nearest,
                 const char* verdict, const std::string& fields, std::size_t differing,
                 std::size_t outside, const char* programmable, const char* erase) {
  return "{\"dump\": \"" + dump + "\", \"matches\": " + matches + ", \"nearest\": \"" + nearest +
         "\", \"verdict\": \"" + verdict + "\", \"fields\": [" + fields +
         "], \"bytes_differing\": " + std::to_string(differing) +
         ", \"outside_block_bytes\": " + std::to_string(outside) +
         ", \"programmable_over\": " + programmable + ", \"bytes_needing_erase\": " + erase + "}\n";
}

// What verify --json says of `chip` against `image` alone, the two of one
// length, counted here byte by byte.
std::string Expected(const std::string& chip, const std::string& image, const char* verdict,
                     const std::string& name) {
  std::string fields;
  for (const image::Field& f : image::kFields) {
    std::size_t at = image::kBlockOffset + f.offset;
    // A field is listed once, however many of its bytes differ.
    if (chip.compare(at, f.width, image, at, f.width) != 0) {
      fields += (fields.empty() ? "\"" : ", \"") + std::string(f.key) + "\"";
    }
  }
  std::size_t differing = 0, outside = 0, erase = 0;
  for (std::size_t at = 0; at < image.size(); ++at) {
    unsigned have = static_cast<unsigned char>(chip[at]),
             want = static_cast<unsigned char>(image[at]);
    if (have == want) continue;
    ++differing;
    if (at < image::kBlockOffset || at >= image::kBlockEnd) ++outside;
    // Programming an EPROM turns bits from 1 to 0, and only an erase brings them back to 1. With
    // 0x2E on the chip and 0x2D wanted, bit 0 would have to rise, so the byte counts; with 0x2F on
    // the chip it would not.
    if ((want & ~have) != 0) ++erase;
  }
  return Json("chip.bin", "null", name.c_str(), verdict, fields, differing, outside,
              erase == 0 ? "true" : "false", std::to_string(erase).c_str());
}

// Each way that a burn can end, with the verdict it must get. Status 0 goes with an identical chip
// alone. The figures on programming are expected when one image is named and are null when a
// folder is, even if a nearest image was found.
TEST_F(ChipCommandsTest, ChipsReadBack) {
  const std::string& hilltop = Site("hilltop");
  const std::string& valley = Site("valley");
  const std::size_t tx = OffsetOf("TxDelay");  // 45 in the valley's image: 0x2D
  std::string repeated;
  // Sixteen copies of 2048 bytes make 32768, the size of a 27256. The filled chip in the cases
  // below reaches the same size with 30720 bytes of 0xFF.
  for (int i = 0; i < 16; ++i) repeated += hilltop;
  std::string one_setting = hilltop;
  // 30 is 00011110 and 33 is 00100001. With bits wrong in both directions, the chip is neither
  // half programmed nor badly erased, and the verdict must be "different".
  one_setting[tx] = 33;  // 30 in the image: some bits up, some down
  const std::string hill = "\"" + Name("hilltop") + "\"";
  static const char* const kAll = "images";
  const struct {
    const char* what;
    std::string chip;
    std::string against;
    int status;
    std::string json;
  } cases[] = {
      {"exact", hilltop, kAll, 0,
       Json("chip.bin", hill.c_str(), Name("hilltop").c_str(), "identical", "", 0, 0, "null",
            "null")},
      {"exact, one image", hilltop, Name("hilltop"), 0,
       Json("chip.bin", hill.c_str(), Name("hilltop").c_str(), "identical", "", 0, 0, "true", "0")},
      {"a larger chip, filled", hilltop + std::string(30720, '\xFF'), kAll, 0,
       Json("chip.bin", hill.c_str(), Name("hilltop").c_str(), "identical", "", 0, 0, "null",
            "null")},
      {"a larger chip, repeats", repeated, kAll, 0,
       Json("chip.bin", hill.c_str(), Name("hilltop").c_str(), "identical", "", 0, 0, "null",
            "null")},
      {"blank", std::string(2048, '\xFF'), Name("valley"), 1,
       Expected(std::string(2048, '\xFF'), valley, "blank", Name("valley"))},
      {"one bit unprogrammed", Flip(valley, tx, false), kAll, 1,
       Json("chip.bin", "null", Name("valley").c_str(), "not-programmed", "\"TxDelay\"", 1, 0,
            "null", "null")},
      {"one bit not erased", Flip(valley, 1500, true), Name("valley"), 1,
       Json("chip.bin", "null", Name("valley").c_str(), "not-erased", "", 1, 1, "false", "1")},
      {"another site's chip", Site("harbour"), Name("hilltop"), 1,
       Expected(Site("harbour"), hilltop, "different", Name("hilltop"))},
      {"one setting", one_setting, kAll, 1,
       Json("chip.bin", "null", Name("hilltop").c_str(), "different", "\"TxDelay\"", 1, 0, "null",
            "null")},
  };
  for (const auto& c : cases) {
    Write("chip.bin", c.chip);
    auto r = Tool({"verify", "--json", "chip.bin", c.against});
    EXPECT_EQ(r.exit_status, c.status) << c.what << r.err;
    EXPECT_EQ(r.err, "") << c.what;
    EXPECT_EQ(r.out, c.json) << c.what;
  }
}

// Burning `image` over every chip that a site's image, a blank or the
// bytes of two sites together leave: it needs the erase exactly where a
// byte of the image has a 1 that the chip has as 0.
TEST_F(ChipCommandsTest, WhetherAnImageCanBeProgrammedOverAChip) {
  // Six chips in all: the three sites, a blank one, and the two mixtures below, each checked
  // against the first two images.
  std::vector<std::string> chips = images_;
  chips.push_back(std::string(2048, '\xFF'));
  std::string both_and = images_[0], both_or = images_[0];
  for (std::size_t i = 0; i < 2048; ++i) {
    // The AND has a 0 wherever either image has one, so a burn over it needs an erase where the
    // two disagree and the new image has the 1. The OR has every 1 of both, so neither image needs
    // an erase over it.
    both_and[i] = static_cast<char>(images_[0][i] & images_[1][i]);
    both_or[i] = static_cast<char>(images_[0][i] | images_[1][i]);
  }
  chips.push_back(both_and);
  chips.push_back(both_or);
  for (std::size_t c = 0; c < chips.size(); ++c) {
    Write("chip.bin", chips[c]);
    // Only the two images that the mixtures are made of.
    for (std::size_t i = 0; i < 2; ++i) {
      auto r = Tool({"verify", "--json", "chip.bin", Name(kSites[i])});
      std::size_t needing_erase = 0;
      for (std::size_t at = 0; at < 2048; ++at) {
        unsigned now = static_cast<unsigned char>(chips[c][at]);
        unsigned wanted = static_cast<unsigned char>(images_[i][at]);
        if ((wanted & ~now) != 0) ++needing_erase;
      }
      const std::string key = "\"programmable_over\": ";
      // The closing brace is part of the text looked for: without it, an expected count of 1 would
      // also be found in 12.
      EXPECT_NE(r.out.find(key + (needing_erase == 0 ? "true" : "false") +
                           ", \"bytes_needing_erase\": " + std::to_string(needing_erase) + "}"),
                std::string::npos)
          << "chip " << c << ", image " << kSites[i] << ": " << r.out;
    }
  }
}

}  // namespace
}  // namespace network_test

namespace network_test {
namespace {

// Checks the bytes that convert writes for a chip larger than the image, filled and mirrored, and
// for one of its own size. Then a mirrored load file goes through verify, which must know the
// image again.
TEST_F(ChipCommandsTest, ConvertMakesAnImageOfTheChipsSize) {
  const std::string& hilltop = Site("hilltop");
  std::string repeated;
  for (int i = 0; i < 4; ++i) repeated += hilltop;
  static const struct {
    std::vector<std::string> options;
    std::size_t copies;  // of the image, the rest filled with 0xFF
  } cases[] = {
      {{"--chip", "2764"}, 1},
      {{"--chip", "27C64", "--mirror"}, 4},
      {{"--chip=2716"}, 1},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"convert", Name("hilltop"), "chip.bin"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    auto r = Tool(args);
    ASSERT_EQ(r.exit_status, 0) << c.options[0] << r.err;
    std::string expected = repeated.substr(0, 2048 * c.copies);
    // The 2716 case is told by its option's text, and the others are taken as 8192 bytes, so a
    // case with another chip needs its size added here. Four copies already make 8192, which
    // leaves the mirrored one without fill.
    expected.resize(c.options[0] == "--chip=2716" ? 2048 : 8192, '\xFF');
    EXPECT_EQ(Read("chip.bin"), expected) << c.options.size();
  }
  // A load file of the chip, read back as the dump it would be.
  ASSERT_EQ(
      Tool({"convert", Name("valley"), "chip.hex", "--chip", "27256", "--mirror"}).exit_status, 0);
  // Verify has to read the load file as the 32768 bytes it stands for and find the valley's image
  // among the three, repeated 16 times.
  auto r = Tool({"verify", "chip.hex", "images"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, "dump: chip.hex, 32768 bytes\nholds: " + Name("valley") +
                       ", the rest of the chip read as the image repeated\n"
                       "verdict: identical (the chip holds the image)\n"
                       "outside the block: no byte differs\n");
}

TEST_F(ChipCommandsTest, ConvertRefusesAnImageThatDoesNotFitTheChip) {
  WriteMisfits();
  // The third case is refused although 4K is also the size of a 2732: giving both options is the
  // error, whether or not they agree. After each case out.bin must not exist, so a refused run
  // leaves no file behind.
  static const Refusal cases[] = {
      {{"convert", "big.img", "out.bin", "--chip", "2716"},
       2,
       "pergolt-tool: error: big.img holds 3000 bytes, more than the 2716 holds (2048 bytes)\n"},
      {{"convert", "odd.img", "out.bin", "--chip", "2732", "--mirror"},
       2,
       "pergolt-tool: error: --mirror: odd.img's 1500 bytes do not fill the 2732's 4096 bytes "
       "a whole number of times\n"},
      {{"convert", "odd.img", "out.bin", "--chip", "2732", "--size", "4K"},
       64,
       "pergolt-tool: error: convert takes --chip or --size, not both\n"},
      {{"convert", "odd.img", "out.bin", "--mirror"},
       64,
       "pergolt-tool: error: --mirror repeats the image over a chip: give --chip too\n"},
  };
  ExpectRefused(cases, "out.bin");
}

}  // namespace
}  // namespace network_test

namespace network_test {
namespace {

TEST_F(ChipCommandsTest, AFolderStandsForTheImagesInIt) {
  // What else lies beside the images is passed over, the read-back too.
  Write("images/notes.txt", "burnt on the 3rd\n");
  // The same bytes as the valley's image, in the same folder. Verify must name the .img as the
  // match and not the dump itself.
  Write("images/readback.bin", Site("valley"));
  auto r = Tool({"verify", "--json", "images/readback.bin", "images"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, Json("images/readback.bin", ("\"" + Name("valley") + "\"").c_str(),
                        Name("valley").c_str(), "identical", "", 0, 0, "null", "null"));
  r = Tool({"sheet", "--csv", "images"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  // The heading and the three sites make four lines. The fifth is for readback.bin, which holds a
  // whole image; sheet has no dump to leave out, so it lists that file too.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 5) << r.out;
  EXPECT_EQ(r.out.find("notes"), std::string::npos) << r.out;

  std::error_code error;
  // The folder exists but holds no image, which must be told apart from a name that is not there
  // at all. The overload with an error code reports a failure through `error` and does not throw.
  std::filesystem::create_directory(Path("empty"), error);
  ASSERT_FALSE(error) << error.message();
  Write("empty/notes.txt", "nothing burnt yet\n");
  // The same kind of file is passed over inside a folder but refused when it is named itself, as
  // the last case shows: the text is 18 bytes long and does not even reach offset 59.
  static const Refusal cases[] = {
      {{"verify", "images/readback.bin", "empty"},
       2,
       "pergolt-tool: error: the folder empty holds no image\n"},
      {{"sheet", "empty"}, 2, "pergolt-tool: error: the folder empty holds no image\n"},
      {{"verify", "missing.bin", "images"}, 2, "pergolt-tool: error: cannot find missing.bin\n"},
      {{"verify", "images/readback.bin", "empty/notes.txt"},
       2,
       "pergolt-tool: error: empty/notes.txt is not a TALVEN 1.9 image: bytes 59 to 66 do not "
       "hold \"TALVEN19\"\n"},
  };
  ExpectRefused(cases);
}

TEST_F(ChipCommandsTest, WhatVerifySaysToPeople) {
  const std::size_t tx = OffsetOf("TxDelay");
  std::string chip = Site("valley");
  chip[tx] = 46;  // 45 in the image: one bit down, one up
  // Turns a 0 into a 1 in a byte outside the block. Programming alone could put that right, so two
  // bytes differ but only the one in TxDelay is counted as needing an erase.
  chip = Flip(chip, 1500, false);
  Write("chip.bin", chip);
  // One image is named, not the folder, which is what brings the last line of the report, on
  // programming over this chip.
  auto r = Tool({"verify", "chip.bin", Name("valley")});
  EXPECT_EQ(r.exit_status, 1) << r.err;
  EXPECT_EQ(r.out,
            "dump: chip.bin, 2048 bytes\n"
            "holds: not the image; nearest: " +
                Name("valley") +
                ", 2 bytes differ\n"
                "verdict: different (the chip holds something else)\n"
                "fields that differ (chip -> image):\n"
                "  TxDelay: 46 -> 45\n"
                "outside the block: 1 byte differs, the first at offset 1500\n"
                "programming it over this chip: needs an erase first: 1 byte has a bit at 0 "
                "that the image has at 1 (in TxDelay)\n");
}

}  // namespace
}  // namespace network_test
