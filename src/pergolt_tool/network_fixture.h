// What the network commands' tests share: a folder to run the programs in,
// and the oracle, pergolt itself run on a copy of the master once per file.
#ifndef PERGOLT_PERGOLT_TOOL_NETWORK_FIXTURE_H_
#define PERGOLT_PERGOLT_TOOL_NETWORK_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "testsupport/run.h"
#include "testsupport/temp_dir.h"

namespace network_test {

using testsupport::ReadFile;
using testsupport::WriteFile;

class NetworkTest : public ::testing::Test {
 protected:
  // What the tool printed, with the line ends of a Unix program.
  testsupport::RunResult Tool(const std::vector<std::string>& args) {
    auto r = testsupport::RunIn(dir_->path(), testsupport::ToolProgram(), args);
    r.out = testsupport::WithLineFeeds(r.out);
    r.err = testsupport::WithLineFeeds(r.err);
    return r;
  }
  int Pergolt(const std::string& image, const std::string& config) {
    return testsupport::RunIn(dir_->path(), testsupport::PergoltProgram(), {image, config})
        .exit_status;
  }
  std::string Path(const std::string& name) const { return dir_->File(name); }
  void Write(const std::string& name, const std::string& bytes) { WriteFile(Path(name), bytes); }
  std::string Read(const std::string& name) const { return ReadFile(Path(name)); }
  bool Exists(const std::string& name) const { return testsupport::FileExists(Path(name)); }

  // What 'cp MASTER x; pergolt x BASE; pergolt x SITE' leaves in x; empty
  // when either run fails, for then build must fail the site.
  std::string Oracle(const std::string& master, const std::string& base, const std::string& site) {
    Write("oracle.img", Read(master));
    if (Pergolt("oracle.img", base) != 0) return {};
    if (Pergolt("oracle.img", site) != 0) return {};
    return Read("oracle.img");
  }

  // Starts again in an empty folder.
  void Fresh() { dir_ = std::make_unique<testsupport::TempDir>(); }

  std::unique_ptr<testsupport::TempDir> dir_ = std::make_unique<testsupport::TempDir>();
};

// The example image, which every test may start from.
inline std::string ExampleImage() { return ReadFile(PERGOLT_SOURCE_DIR "/examples/example.img"); }

}  // namespace network_test

#endif  // PERGOLT_PERGOLT_TOOL_NETWORK_FIXTURE_H_
