// Names beyond ASCII reach their files, in both programs and on every
// system: on Windows, where the C runtime's narrow command line would turn
// them into '?', through the wide one.
#include <filesystem>
#include <fstream>
#include <string>

#include "pergolt/e2e_fixture.h"

namespace {

using namespace e2e;

std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// By the name's UTF-8 bytes, which a narrow stream on Windows would take in
// the code page.
std::filesystem::path PathIn(const testsupport::TempDir& dir, const std::string& name) {
  return std::filesystem::path(dir.path()) /
         std::filesystem::path(std::u8string(name.begin(), name.end()));
}

void Put(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path.string();
}

std::string Take(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(NamesTest, NamesBeyondAsciiReachTheirFiles) {
  static const struct {
    const char* script;
    std::string image, config;
  } cases[] = {
      {"Cyrillic", Utf8(u8"Жук.img"), Utf8(u8"настройка.cfg")},
      {"Greek", Utf8(u8"Ελλάδα.img"), Utf8(u8"ρυθμίσεις.cfg")},
      {"accented Latin", Utf8(u8"café.img"), Utf8(u8"crème brûlée.cfg")},
  };
  for (const auto& c : cases) {
    testsupport::TempDir dir;
    Put(PathIn(dir, c.image), TestImage());
    Put(PathIn(dir, c.config), "TxDelay = 42\n" + kAllTexts);
    testsupport::RunOptions options;
    options.working_dir = dir.path();

    auto r = testsupport::Run(testsupport::PergoltProgram(), {c.image, c.config}, options);
    EXPECT_EQ(r.exit_status, 0) << c.script << ": " << r.out;
    EXPECT_EQ(Escaped(AsWritten(r.out)), Escaped(kBanner)) << c.script;
    EXPECT_EQ(GetField(Take(PathIn(dir, c.image)), "TxDelay"), "\x2A") << c.script;

    auto show = testsupport::Run(testsupport::ToolProgram(), {"show", c.image}, options);
    EXPECT_EQ(show.exit_status, 0) << c.script << ": " << show.err;
    EXPECT_EQ(AsWritten(show.out).substr(0, c.image.size() + 2), c.image + ": ") << c.script;

    // A name that is missing is shown as it was given.
    const std::string missing = "x" + c.config;
    auto none = testsupport::Run(testsupport::PergoltProgram(), {c.image, missing}, options);
    EXPECT_EQ(none.exit_status, kMinusOne) << c.script;
    EXPECT_EQ(Escaped(AsWritten(none.out)),
              Escaped(kBanner + "\aError: Unable to open file: " + missing + "!"))
        << c.script;
  }
}

}  // namespace
