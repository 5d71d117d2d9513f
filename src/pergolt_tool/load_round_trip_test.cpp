// Load files through the programs on every system, with no tool but
// pergolt-tool's own: what apply and set write into a HEX or S-record image,
// converted back, is what pergolt writes into the binary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/run.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

class LoadRoundTripTest : public ::testing::Test {
 protected:
  testsupport::RunResult Run(const std::string& program, const std::vector<std::string>& args) {
    return testsupport::RunIn(dir_.path(), program, args);
  }
  void Tool(const std::vector<std::string>& args) {
    auto r = Run(testsupport::ToolProgram(), args);
    EXPECT_EQ(r.exit_status, 0) << args[0] << " " << args[1] << ": " << r.err;
  }
  std::string File(const std::string& name) { return ReadFile(dir_.File(name)); }

  testsupport::TempDir dir_;
};

TEST_F(LoadRoundTripTest, ApplyAndSetWriteBackWhatPergoltWritesIntoTheBinary) {
  const std::string image = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  WriteFile(dir_.File("example.cfg"), ReadFile(PERGOLT_SOURCE_DIR "/examples/example.cfg"));
  WriteFile(dir_.File("by-pergolt.img"), image);
  // pergolt edits by-pergolt.img in place, and that file is the reference for both formats below.
  // Without it no comparison means anything, hence ASSERT.
  ASSERT_EQ(Run(testsupport::PergoltProgram(), {"by-pergolt.img", "example.cfg"}).exit_status, 0);
  for (const char* name : {"site.hex", "site.s28"}) {
    // Each format starts again from the untouched image, so nothing applied in one round reaches
    // the next.
    WriteFile(dir_.File("my.img"), image);
    Tool({"convert", "my.img", name, "--base", "0x12000"});
    std::string before = File(name);
    Tool({"apply", "-q", name, "example.cfg"});
    Tool({"convert", name, "back.bin"});
    EXPECT_EQ(File("back.bin"), File("by-pergolt.img")) << name;
    // Equal length and the same first three characters show that apply kept the file's layout and
    // changed only what the records hold.
    EXPECT_EQ(File(name).size(), before.size()) << name;
    EXPECT_EQ(File(name).substr(0, 3), before.substr(0, 3)) << name;

    Tool({"set", name, "TxDelay=77"});
    Tool({"convert", name, "back.bin"});
    std::string expected = File("by-pergolt.img");
    // TxDelay is the single byte at offset 792, so after set the image may differ from pergolt's
    // there and nowhere else.
    expected[792] = 77;
    EXPECT_EQ(File("back.bin"), expected) << name;
  }
}

}  // namespace
