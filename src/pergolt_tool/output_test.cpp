#include "toolcore/output.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/run.h"
#include "testsupport/temp_dir.h"
#include "toolcore/exit_status.h"

namespace {

// A reader that went away early (a pager quit, head has its line) ends the
// run as quietly on every system: POSIX systems end it with SIGPIPE, which a
// shell reports as 141, and Windows, which has no such signal, ends with 141
// itself. A full disk is still an error.
TEST(StandardOutputTest, AReaderThatHasGoneEndsTheRunQuietly) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.File("a.img"),
                         testsupport::ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img"));
  static const std::vector<std::string> commands[] = {
      {"show", "a.img"}, {"show", "--json", "a.img"}, {"export", "a.img"}, {"--help"},
      {"help", "keys"},
  };
  testsupport::RunOptions options;
  options.working_dir = dir.path();
  options.output_reader_gone = true;
  for (const auto& args : commands) {
    auto r = testsupport::Run(testsupport::ToolProgram(), args, options);
    // -1: ended by a signal, as SIGPIPE ends it.
    EXPECT_TRUE(r.exit_status == pergolt_tool::kOutputReaderGone || r.exit_status == -1)
        << args[0] << " " << args.back() << ": " << r.exit_status;
    EXPECT_EQ(r.err, "") << args[0] << " " << args.back();
  }
}

}  // namespace
