// export's file and export's standard output hold the same bytes, with the
// line ends of this system's text files, and pergolt reads them back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "testsupport/run.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::ReadFile;

// What a text stream makes of a line end here: the system's own, found
// without asking which system this is.
std::string TextLineEnd(const std::string& probe) {
  std::FILE* f = std::fopen(probe.c_str(), "w");
  if (f == nullptr) return "";
  std::fputs("\n", f);
  std::fclose(f);
  return ReadFile(probe);
}

TEST(ExportFileTest, TheFileHoldsWhatStandardOutputGets) {
  testsupport::TempDir dir;
  const std::string image = ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img");
  testsupport::WriteFile(dir.File("ex.img"), image);
  testsupport::RunOptions options;
  options.working_dir = dir.path();
  auto to_stdout = testsupport::Run(testsupport::ToolProgram(), {"export", "ex.img"}, options);
  ASSERT_EQ(to_stdout.exit_status, 0) << to_stdout.err;
  for (const char* option : {"-o", "--output"}) {
    auto r = testsupport::Run(testsupport::ToolProgram(), {"export", "ex.img", option, "ex.cfg"},
                              options);
    ASSERT_EQ(r.exit_status, 0) << option << ": " << r.err;
    EXPECT_TRUE(ReadFile(dir.File("ex.cfg")) == to_stdout.out) << option;
  }

  std::string line_end = TextLineEnd(dir.File("probe"));
  ASSERT_FALSE(line_end.empty());
  std::string file = ReadFile(dir.File("ex.cfg"));
  // Every line ends so, and no other line end stands in the file: with the
  // system's line ends put back to "\n", no carriage return is left.
  std::string lines;
  std::size_t count = 0;
  for (std::size_t i = 0; i < file.size();) {
    if (file.compare(i, line_end.size(), line_end) == 0) {
      lines += '\n';
      i += line_end.size();
      ++count;
    } else {
      lines += file[i++];
    }
  }
  EXPECT_EQ(lines.find('\r'), std::string::npos);
  EXPECT_EQ(lines.back(), '\n');
  EXPECT_GE(count, 53u) << "a header of two lines and one line for each of the 51 keys";

  // pergolt gives the image back from that file, byte for byte.
  auto run = testsupport::Run(testsupport::PergoltProgram(), {"ex.img", "ex.cfg"}, options);
  EXPECT_EQ(run.exit_status, 0) << run.out;
  EXPECT_TRUE(ReadFile(dir.File("ex.img")) == image);
}

}  // namespace
