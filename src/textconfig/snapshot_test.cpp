#include "textconfig/snapshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testsupport/temp_dir.h"

namespace {

using Taken = textconfig::Snapshot::Taken;

std::string BytesOf(const textconfig::Source& source) {
  return std::string(reinterpret_cast<const char*>(source.data()), source.size());
}

// What is held, what is read by name, and what is refused, around a limit
// small enough to reach with any file.
TEST(SnapshotTest, HoldsUpToTheLimitAndNamesTheRest) {
  testsupport::TempDir dir;
  const std::string at_limit = dir.File("eight.cfg"), over = dir.File("nine.cfg");
  testsupport::WriteFile(at_limit, "K = 1\nJ\n");
  testsupport::WriteFile(over, "\xFF\xFEK = 12\n");

  textconfig::Snapshot held;
  EXPECT_EQ(held.Take(at_limit.c_str(), 8), Taken::kBytes);
  EXPECT_FALSE(held.source().is_file());
  EXPECT_EQ(BytesOf(held.source()), "K = 1\nJ\n");

  // Too large to hold: read by name, and its first bytes still tell.
  textconfig::Snapshot named;
  EXPECT_EQ(named.Take(over.c_str(), 8), Taken::kByName);
  EXPECT_TRUE(named.source().is_file());
  EXPECT_STREQ(named.source().file_name(), over.c_str());
  EXPECT_EQ(named.encoding(), textconfig::Encoding::kUtf16);

  // A folder and a missing file hold nothing, as a file that sets nothing.
  for (const std::string& name : {dir.path(), dir.File("missing")}) {
    textconfig::Snapshot none;
    EXPECT_EQ(none.Take(name.c_str(), 8), Taken::kUnreadable) << name;
    EXPECT_FALSE(none.source().is_file()) << name;
    EXPECT_EQ(none.source().size(), 0u) << name;
  }

  // Input without end stops one byte past the limit.
  if (std::filesystem::exists("/dev/zero")) {
    textconfig::Snapshot endless;
    EXPECT_EQ(endless.Take("/dev/zero", 8), Taken::kTooLarge);
  }
}

}  // namespace
