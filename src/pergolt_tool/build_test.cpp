// build against its definition: for every site, what pergolt itself leaves
// in a copy of the master after a run with the base and one with the site.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "image/config_block.h"
#include "image/fields.h"
#include "pergolt_tool/network_fixture.h"
#include "testsupport/counts.h"

namespace network_test {
namespace {

// A configuration as people write them, and some as they should not: any
// key in any letter case, comments of every kind, bad and cut values, path
// values that stop pergolt, a comment left open at the end.
class ConfigWriter {
 public:
  // Holds the caller's generator by reference, so the test and the writer draw from one stream. A
  // draw added anywhere changes whatever is drawn after it for that seed.
  explicit ConfigWriter(std::mt19937& random) : random_(random) {}

  // Puts first_line, when there is one, ahead of the random lines, so that a caller can fix one
  // setting.
  std::string File(std::size_t lines, const std::string& first_line) {
    // One line end is chosen for the whole file. The block comments from Line() still hold bare
    // "\n", so a file with "\r\n" can mix both kinds.
    const char* end = Chance(4) ? "\r\n" : "\n";
    std::string text = first_line.empty() ? "" : first_line + end;
    for (std::size_t i = 0; i < lines; ++i) text += Line() + end;
    // This has to come last: the comment never closes, so it would swallow any line added after it
    // along with the TxDelay line.
    if (Chance(5)) text += std::string("/* left open") + end + "TxDelay = 7" + end;
    return text;
  }

 private:
  // True about once in one_in calls. It takes one draw, and one_in must not be 0, as it is a
  // divisor.
  bool Chance(unsigned one_in) { return random_() % one_in == 0; }
  std::string Pick(const std::string& from) {
    return std::string(1, from[random_() % from.size()]);
  }

  // One to six letters or digits, half the time with a suffix from -0 to -17. The suffix can
  // therefore pass 15, the highest SSID that AX.25 has room for.
  std::string Call() {
    std::string call;
    std::size_t length = 1 + random_() % 6;
    for (std::size_t i = 0; i < length; ++i) call += Pick("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    if (Chance(2)) call += "-" + std::to_string(random_() % 18);
    return Chance(3) ? Lowered(call) : call;
  }
  // Changes A to Z only, whatever the locale; digits, hyphens and other bytes stay as they are.
  static std::string Lowered(std::string text) {
    for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    return text;
  }
  // Gives 0 to longest characters, both ends included. The set has quotes, backslashes and equals
  // signs but no slash, asterisk or line end, so the text can neither open or close a comment nor
  // break its line.
  std::string Text(std::size_t longest) {
    std::string text;
    std::size_t length = random_() % (longest + 1);
    for (std::size_t i = 0; i < length; ++i) text += Pick("abcdefXYZ 0123456789.,:;!?-_=\"'\\");
    return text;
  }

  // Picks a value to suit the field's kind, with a share of bad ones mixed in. One value in twelve
  // is left empty, whatever the kind.
  std::string Value(const image::Field& f) {
    if (Chance(12)) return "";
    switch (f.kind) {
      case image::FieldKind::kCallsign:
      case image::FieldKind::kAlias:
        return Call();
      case image::FieldKind::kPath: {
        if (Chance(25)) return ",";  // stops pergolt
        std::string path;
        // Joins 0 to 9 calls with commas. The comma goes before each call but the first, so a path
        // built here never starts or ends with one; with n at 0 the value is empty.
        for (std::size_t n = random_() % 10; n > 0; --n) path += (path.empty() ? "" : ",") + Call();
        return path;
      }
      case image::FieldKind::kNumber8:
      case image::FieldKind::kNumber16: {
        static const char* const odd[] = {"abc", "12xyz", "-1", "+7", "0x20", "99999999999"};
        // A quarter are odd spellings. The rest run from 0 to 69999, so some, such as 69999, are
        // too large even for 16 bits, whose limit is 65535.
        return Chance(4) ? odd[random_() % 6] : std::to_string(random_() % 70000);
      }
      case image::FieldKind::kText:
        // Up to three characters more than lookup_size, so that lengths on both sides of that
        // limit turn up.
        return Text(f.lookup_size + 3);
    }
    return "";
  }

  // Out of ten lines, about one is a line comment, one a block comment, one blank and seven are
  // settings.
  std::string Line() {
    switch (random_() % 10) {
      case 0:
        return "// " + Text(20);
      case 1:
        // The TxDelay line stands inside the comment on a line of its own. A reader that looks at
        // single lines without tracking open comments would take 99 as a setting, and the images
        // would differ.
        return "/* " + Text(10) + "\nTxDelay = 99\n*/";
      case 2:
        return "";
      default:
        break;
    }
    // Fields are drawn independently for each line, so one file can set the same key several times
    // with different values.
    const image::Field& f = image::kFields[random_() % image::kFieldCount];
    std::string key = Chance(3) ? Lowered(f.key) : f.key;
    // The last separator is a lone blank, a line with no equals sign at all.
    static const char* const separators[] = {" = ", "=", "  =\t", " "};
    std::string line = key + separators[random_() % 4] + Value(f);
    if (Chance(8)) line += " // " + Text(10);
    return line;
  }

  // The generator must outlive the writer; the tests declare it first in the same loop body.
  std::mt19937& random_;
};

// Makes a master of random bytes with a signature in place. A third of them end before kBlockEnd,
// with 67 to kBlockEnd - 1 bytes; the others reach kBlockEnd and carry up to 1799 bytes more.
std::string RandomMaster(std::mt19937& random) {
  bool short_one = random() % 3 == 0;
  std::size_t length =
      short_one ? 67 + random() % (image::kBlockEnd - 67) : image::kBlockEnd + random() % 1800;
  std::string image(length, '\0');
  for (char& c : image) c = static_cast<char>(random());
  // Done after the random fill, which would otherwise overwrite the signature.
  image.replace(image::kBlockOffset, image::kSignatureSize, image::kSignature);
  return image;
}

// Adds nothing to the fixture. The derived name gives these tests a suite of their own, which a
// gtest filter can select as BuildTest.*.
class BuildTest : public NetworkTest {};

// Builds each random network twice at most. The first run must write all images or none; if a site
// fails, a second run with --keep-going must write just the sites that pergolt itself could build.
TEST_F(BuildTest, EachSiteIsWhatTwoPergoltRunsLeave) {
  const int networks =
      testsupport::CountFromEnvironment("PERGOLT_NETWORKS", PERGOLT_NETWORKS_TO_TRY);
  for (unsigned seed = 1; seed <= static_cast<unsigned>(networks); ++seed) {
    // A new generator for each seed, so the seed named in a failure's trace determines its network
    // without the seeds before it.
    std::mt19937 random(seed);
    ConfigWriter writer(random);
    // This loop does not call Fresh(), and build refuses to replace an image without --force, so
    // each seed needs its own output folder.
    std::string out = "out" + std::to_string(seed);
    Write("master.img", RandomMaster(random));
    Write("base.cfg", writer.File(random() % 30, ""));
    std::vector<std::string> args = {"build", "master.img", "base.cfg"};
    std::size_t sites = 2 + random() % 4;
    std::vector<std::string> expected;
    bool all_built = true;
    for (std::size_t i = 0; i < sites; ++i) {
      // For seed 1, site 0 gets NBAAA-0 and site 1 gets NBBAA-1: the second letter follows the
      // seed, the third letter and the suffix follow the site.
      std::string name = "site" + std::to_string(i);
      // Callsigns that differ, so that only pergolt's own failures fail a site.
      std::string call = std::string("N") + static_cast<char>('A' + seed % 26) +
                         static_cast<char>('A' + i) + "AA-" + std::to_string(i);
      Write(name + ".cfg", writer.File(random() % 20, "DigipeaterCallsign = " + call));
      args.push_back(name + ".cfg");
      // An empty result stands for a site on which pergolt failed, and a single one makes
      // all_built false for the whole network.
      expected.push_back(Oracle("master.img", "base.cfg", name + ".cfg"));
      all_built = all_built && !expected.back().empty();
    }
    args.insert(args.end(), {"-o", out});
    auto r = Tool(args);
    SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + r.err);
    ASSERT_EQ(r.exit_status, all_built ? 0 : 2);
    for (std::size_t i = 0; i < sites; ++i) {
      std::string image = out + "/site" + std::to_string(i) + ".img";
      // Without --keep-going one failed site holds back the good ones too, so no image may exist.
      if (!all_built) {
        EXPECT_FALSE(Exists(image)) << image;
        continue;
      }
      // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both binary images on a
      // mismatch.
      EXPECT_TRUE(Read(image) == expected[i]) << image;
    }
    if (all_built) continue;
    // The last argument is still the folder given to -o. It has to be replaced before --keep-going
    // is added, since the flag then takes the last place.
    args[args.size() - 1] = out + "k";
    args.push_back("--keep-going");
    r = Tool(args);
    // The status stays 2 even though the good sites are written.
    EXPECT_EQ(r.exit_status, 2);
    for (std::size_t i = 0; i < sites; ++i) {
      std::string image = out + "k/site" + std::to_string(i) + ".img";
      if (expected[i].empty()) {
        EXPECT_FALSE(Exists(image)) << image;
      } else {
        EXPECT_TRUE(Exists(image) && Read(image) == expected[i]) << image;
      }
    }
  }
}

// What table --csv writes of a network's images, build -t gives back on the
// same master with the same base: every image that the table warns of
// nothing about, and all of them when it ends with 0.
TEST_F(BuildTest, TableOfTheImagesBuildsThemAgain) {
  const int networks =
      testsupport::CountFromEnvironment("PERGOLT_NETWORKS", PERGOLT_NETWORKS_TO_TRY);
  int silent = 0, warned = 0;
  for (unsigned seed = 1; seed <= static_cast<unsigned>(networks); ++seed) {
    // The folders first and again have the same names for every seed, so images left by an earlier
    // seed would be mistaken for this one's.
    Fresh();
    // The offset gives seed 1 the generator seed 7001, so this test does not repeat the streams
    // that the test above draws for the same seeds.
    std::mt19937 random(seed + 7000);
    ConfigWriter writer(random);
    // A master of random bytes holds fields that no value gives back.
    Write("master.img", seed % 3 == 0 ? RandomMaster(random) : ExampleImage());
    Write("base.cfg", writer.File(random() % 30, ""));
    std::vector<std::string> args = {"build", "master.img", "base.cfg"};
    std::size_t sites = 2 + random() % 4;
    for (std::size_t i = 0; i < sites; ++i) {
      std::string call = std::string("N") + static_cast<char>('A' + seed % 26) +
                         static_cast<char>('A' + i) + "AA-" + std::to_string(i);
      std::string name = "site" + std::to_string(i);
      Write(name + ".cfg", writer.File(random() % 20, "DigipeaterCallsign = " + call));
      args.push_back(name + ".cfg");
    }
    // Sites may fail here, so the exit status is not checked; the loop below goes on with the
    // images that exist.
    args.insert(args.end(), {"-o", "first", "-k"});
    Tool(args);
    // The images hold the sysop password, and the table must carry it in clear for build to give
    // back the same bytes. These four arguments come first, so a size of 4 below means that no
    // image was built, and the image paths start at index 4.
    std::vector<std::string> table = {"table", "--csv", "--all", "--reveal-secrets"};
    for (std::size_t i = 0; i < sites; ++i) {
      std::string image = "first/site" + std::to_string(i) + ".img";
      if (Exists(image)) table.push_back(image);
    }
    if (table.size() == 4) continue;
    auto csv = Tool(table);
    SCOPED_TRACE("seed " + std::to_string(seed) + "\n" + csv.err);
    Write("sites.csv", csv.out);
    Tool({"build", "master.img", "base.cfg", "-t", "sites.csv", "-o", "again", "-k"});
    bool any_warned = false;
    for (std::size_t i = 4; i < table.size(); ++i) {
      const std::string& image = table[i];
      // The whole path with its closing colon must follow the word warning, so a warning about one
      // image does not count for another.
      bool warns = csv.err.find("warning: " + image + ": ") != std::string::npos;
      any_warned = any_warned || warns;
      // The conditional picks which of the two counters to raise.
      ++(warns ? warned : silent);
      if (warns) continue;
      // Drops the six characters of "first/", so first/site0.img is compared with again/site0.img.
      std::string again = "again/" + image.substr(6);
      // gtest evaluates the streamed part only on failure, so the diff command runs only for
      // images that differ.
      EXPECT_TRUE(Exists(again) && Read(again) == Read(image)) << image << "\n"
                                                               << Tool({"diff", image, again}).out;
    }
    EXPECT_EQ(csv.exit_status, any_warned ? 1 : 0);
  }
  // Both kinds of image turned up.
  EXPECT_GT(silent, 0);
  // Seeds divisible by 3 use a random master, so a run of fewer than three networks has none and
  // may see no warning at all.
  EXPECT_GT(warned, 0);
}

// The images hold the sysop password: no one else may read them.
TEST_F(BuildTest, ImagesAreNewFilesForTheirOwnerAlone) {
  Write("master.img", ExampleImage());
  Write("base.cfg", "SysopPassword = secret\n");
  Write("hill.cfg", "DigipeaterCallsign = AB1CD-1\n");
  auto r = Tool({"build", "master.img", "base.cfg", "hill.cfg", "-o", "out"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  // The site takes its password from the base, so it differs from the base in the callsign only,
  // but from the master in both fields. The whole output is compared, so an extra line fails as
  // well.
  EXPECT_EQ(r.out,
            "hill: out/hill.img\n"
            "  from the master: DigipeaterCallsign SysopPassword\n"
            "  from the base: DigipeaterCallsign\n"
            "8 notes; 'pergolt-tool check BASE SITE...' lists them\n");
  // Windows gives a new file the rights of its folder.
  if (PERGOLT_OWNER_ONLY_FILES) {
    namespace fs = std::filesystem;
    // perms::all covers the nine read, write and execute bits. Equality means 0600: nothing for
    // group or others, and no execute bit for the owner.
    EXPECT_EQ(fs::status(Path("out/hill.img")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_EQ(Read("master.img"), ExampleImage());
}

// What build refuses, and that a refusal writes nothing at all.
TEST_F(BuildTest, RefusalsWriteNothing) {
  // The message in err need only occur somewhere in the error output. An image named in written
  // must be there at full size afterwards, and the others looked at below must not.
  static const struct {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* err;
    std::vector<const char*> written;  // of out/a.img, out/b.img, out/master.img
  } cases[] = {
      {"existing image",
       {"build", "master.img", "base.cfg", "a.cfg", "old.cfg", "-o", "out"},
       2,
       "out/old.img exists already; --force replaces it",
       {}},
      {"existing image replaced",
       {"build", "master.img", "base.cfg", "a.cfg", "old.cfg", "-o", "out", "--force"},
       0,
       "",
       {"out/a.img", "out/old.img"}},
      {"an input",
       {"build", "master.img", "base.cfg", "a.cfg", "master.cfg", "-o", ".", "--force"},
       2,
       "./master.img is one of the inputs",
       {}},
      {"one name twice",
       {"build", "master.img", "base.cfg", "a.cfg", "sub/a.cfg", "-o", "out"},
       2,
       "two sites are called 'a'",
       {}},
      {"a missing site",
       {"build", "master.img", "base.cfg", "a.cfg", "gone.cfg", "-o", "out"},
       2,
       "cannot find configuration file gone.cfg",
       {}},
      {"keep going",
       {"build", "master.img", "base.cfg", "a.cfg", "gone.cfg", "-o", "out", "--keep-going"},
       2,
       "1 of 2 sites fail; the others are written",
       {"out/a.img"}},
      {"a path that stops pergolt",
       {"build", "master.img", "base.cfg", "a.cfg", "stop.cfg", "-o", "out"},
       2,
       "stop.cfg:2: error: the value ','",
       {}},
      {"one callsign twice",
       {"build", "master.img", "base.cfg", "a.cfg", "twin.cfg", "-o", "out"},
       2,
       "twin.cfg:1: error: callsign and SSID AB1CD-1 are also those of site a (a.cfg)",
       {}},
      {"no image",
       {"build", "base.cfg", "base.cfg", "a.cfg", "-o", "out"},
       2,
       "base.cfg is not a TALVEN 1.9 image",
       {}},
      {"dry run",
       {"build", "master.img", "base.cfg", "a.cfg", "-o", "out", "--dry-run"},
       0,
       "",
       {}},
      {"no folder", {"build", "master.img", "base.cfg", "a.cfg"}, 64, "build needs -o DIR", {}},
      {"no site",
       {"build", "master.img", "base.cfg", "-o", "out"},
       64,
       "needs a base and a site",
       {}},
  };
  // Every case starts from the same new set of files, so the order of the cases does not matter.
  for (const auto& c : cases) {
    Fresh();
    Write("master.img", ExampleImage());
    Write("base.cfg", "InfoText = club\n");
    Write("a.cfg", "DigipeaterCallsign = AB1CD-1\n");
    // The callsign of a.cfg in small letters: the two must clash although their case differs.
    Write("twin.cfg", "DigipeaterCallsign = ab1cd-1\n");
    Write("old.cfg", "DigipeaterCallsign = AB1CD-2\n");
    Write("master.cfg", "DigipeaterCallsign = AB1CD-3\n");
    Write("stop.cfg", "DigipeaterCallsign = AB1CD-4\nBeacon1Path = ,\n");
    // create_directory returns true only for a folder it has just made, so this also shows that
    // Fresh() left nothing behind.
    ASSERT_TRUE(std::filesystem::create_directory(Path("sub")));
    ASSERT_TRUE(std::filesystem::create_directory(Path("out")));
    Write("sub/a.cfg", "DigipeaterCallsign = AB1CD-5\n");
    // Three bytes that cannot pass for an image, so that an untouched file can be told from a
    // replaced one.
    Write("out/old.img", "old");
    auto r = Tool(c.args);
    EXPECT_EQ(r.exit_status, c.status) << c.name << "\n" << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << "\n" << r.err;
    EXPECT_EQ(Read("master.img"), ExampleImage()) << c.name;
    for (const char* image : {"out/a.img", "out/old.img", "out/master.img", "out/twin.img"}) {
      bool written = false;
      for (const char* w : c.written) written = written || std::string(w) == image;
      std::string now = Exists(image) ? Read(image) : "";
      // Told by size alone. A file that is absent counts as empty, and the old.img of three bytes
      // counts as not written.
      bool is_image = now.size() == ExampleImage().size();
      EXPECT_EQ(is_image, written) << c.name << ": " << image;
    }
    // Both sides are booleans: the old bytes must survive in every case except the one that
    // replaces them with --force.
    EXPECT_EQ(Read("out/old.img") == "old", std::string(c.name) != "existing image replaced")
        << c.name;
  }
}

// A name that makes no file here or on Windows, where a network built here
// is also copied, is an error of the check: nothing is written, on every
// system alike, and no run stops halfway.
TEST_F(BuildTest, SiteNamesThatMakeNoFileAnywhere) {
  // A name gains the four bytes of ".img", so 252 bytes would make 256. Device names count in any
  // letter case and with an extension, as aux.img shows. COM\xC2\xB9 ends in a superscript one in
  // UTF-8, which Windows takes for a port digit too.
  static const struct {
    std::string name;
    std::string why;
  } cases[] = {
      {std::string(252, 'n'),
       "'" + std::string(252, 'n') +
           "' is 252 bytes long: a site's name takes at most 251, so that its image's name fits "
           "in 255"},
      {"CON", "'CON' names a device on Windows"},
      {"nul", "'nul' names a device on Windows"},
      {"COM1", "'COM1' names a device on Windows"},
      {"lpt9", "'lpt9' names a device on Windows"},
      {"aux.img", "'aux.img' names a device on Windows"},
      {"Con .x", "'Con .x' names a device on Windows"},
      {"COM\xC2\xB9", "'COM\\xC2\\xB9' names a device on Windows"},
      {"why?", "'why?' holds '?', which no file name on Windows holds"},
      {"a*b", "'a*b' holds '*'"},
      {"a|b", "'a|b' holds '|'"},
      {"<a>", "'<a>' holds '<'"},
      {"say\"", "'say\"' holds '\"'"},
      {"a:b", "'a:b' holds ':'"},
      {"dot.", "'dot.' ends in a dot or a blank"},
      {"blank ", "'blank ' ends in a dot or a blank"},
  };
  for (const auto& c : cases) {
    Fresh();
    Write("master.img", ExampleImage());
    // Builds a quoted CSV cell, with each quote inside it doubled; the closing quote is added with
    // the rest of the row. The name say" becomes "say""". The bad row is the third line of the
    // file, hence sites.csv:3 below.
    std::string cell = "\"";
    for (char ch : c.name) cell += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    Write("sites.csv", "Site,DigipeaterCallsign\nok,AB1CD-1\n" + cell + "\",AB1CD-2\n");
    // Neither option gets past the check: --force replaces files but does not excuse a bad name.
    // The good site ok must not be written either.
    for (const char* dry : {"--dry-run", "--force"}) {
      auto r = Tool({"build", "master.img", "-t", "sites.csv", "-o", "out", dry});
      EXPECT_EQ(r.exit_status, 2) << c.name;
      EXPECT_NE(r.err.find("sites.csv:3: error: the site's name " + c.why), std::string::npos)
          << c.name << "\n"
          << r.err;
      EXPECT_FALSE(Exists("out/ok.img")) << c.name;
    }
    // check prints its findings on standard output, where build puts the same error on standard
    // error.
    auto r = Tool({"check", "-t", "sites.csv"});
    EXPECT_EQ(r.exit_status, 2) << c.name;
    EXPECT_NE(r.out.find("sites.csv:3: error: the site's name " + c.why), std::string::npos)
        << c.name << "\n"
        << r.out;
  }
  // The longest name that is allowed passes. (Its image is not written: a
  // path that long is more than some Windows systems take.)
  Fresh();
  Write("master.img", ExampleImage());
  Write("sites.csv", "Site,DigipeaterCallsign\n" + std::string(251, 'n') + ",AB1CD-1\n");
  auto r = Tool({"build", "master.img", "-t", "sites.csv", "-o", "out", "--dry-run"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  // A name's control bytes reach no terminal, wherever the name is shown:
  // here the other site's beacon warning and the list of images.
  Write("sites.csv", "Site,DigipeaterCallsign\n\"a\x1b[31m\",AB1CD-2\nok,AB1CD-1\n");
  // The raw escape byte may appear in neither stream, while the error must still show it in
  // readable form as \x1B.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"build", "master.img", "-t", "sites.csv", "-o", "out", "-n"},
        {"check", "-t", "sites.csv"}}) {
    r = Tool(args);
    EXPECT_EQ(r.exit_status, 2) << args[0];
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << args[0] << "\n" << r.out;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << args[0] << "\n" << r.err;
    EXPECT_NE((r.out + r.err).find("sites.csv:2: error: the site's name 'a\\x1B[31m' holds"),
              std::string::npos)
        << args[0];
  }
  // Run once more because r now holds the output of check, and the two messages below come from
  // build.
  r = Tool({"build", "master.img", "-t", "sites.csv", "-o", "out", "-n"});
  EXPECT_NE(r.err.find("same moments as that of site a\\x1B[31m (sites.csv)"), std::string::npos)
      << r.err;
  EXPECT_NE(r.out.find("a\\x1B[31m: out/a\\x1B[31m.img (not built)\n"), std::string::npos) << r.out;
}

// A long value is shown once, cut, with its length: a message never
// carries megabytes, however large a cell or a site's name is.
TEST_F(BuildTest, LongValuesAreCutAndShownOnce) {
  Write("master.img", ExampleImage());
  // 1 << 20 is 1048576, the length that the messages must give.
  const std::size_t big = 1 << 20;
  Write("sites.csv", "Site,DigipeaterCallsign,InfoText\na,AB1CD-1," + std::string(big, 'Q') + "\n" +
                         std::string(big, 'n') + ",AB1CD-2,x\n");
  for (const char* json : {"--dry-run", "--json"}) {
    auto r = Tool({"build", "master.img", "-t", "sites.csv", "-o", "out", json});
    EXPECT_EQ(r.exit_status, 2);
    std::string cell = "'" + std::string(256, 'Q') + "'... (1048576 bytes)";
    std::string name = "'" + std::string(256, 'n') + "'... (1048576 bytes)";
    // The streams are searched together, so the same checks serve both the text and the JSON form
    // of the output.
    std::string all = r.out + r.err;
    // Far above two excerpts of 256 bytes with their messages, and far below one full copy of
    // either value.
    EXPECT_LT(all.size(), 8000u) << json;
    EXPECT_NE(all.find("InfoText: the cell " + cell + " is longer than 80 bytes"),
              std::string::npos)
        << json;
    EXPECT_NE(all.find("the site's name " + name + " is 1048576 bytes long"), std::string::npos)
        << json;
    // A run of 257 would be one more than the excerpt may hold, so the value would have been shown
    // uncut somewhere.
    EXPECT_EQ(all.find(std::string(257, 'Q')), std::string::npos) << json;
    EXPECT_EQ(all.find(std::string(257, 'n')), std::string::npos) << json;
  }
}

}  // namespace
}  // namespace network_test
