/*
 * Walks small files written to a temporary folder and compares what the visitor was given with a
 * compact text. Seen turns each visit into one short entry, so a single string comparison checks
 * the order, numbering, kind and hiding of all lines at once.
 */
#include "textconfig/walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/temp_dir.h"

namespace {

using textconfig::LineKind;

struct Seen : textconfig::LineVisitor {
  void Visit(const textconfig::WalkedLine& l) override {
    // Indexed by the numeric value of LineKind, so the letters must keep the order of that enum.
    static const char kKinds[] = "ECBIK";
    lines += std::to_string(l.number);
    if (l.continued) lines += '+';
    lines += kKinds[static_cast<int>(l.shape.kind)];
    if (l.comment_from != 0) {
      lines += '@';
      lines += std::to_string(l.comment_from);
    }
    lines += ' ';
  }
  std::string lines;
};

TEST(WalkTest, EveryLineWithWhatTheLookupsTakeItFor) {
  static const struct {
    const char* name;
    std::string content;
    const char* lines;
    std::uint32_t unclosed;
  } cases[] = {
      {"kinds", "\n// c\nK = 1\nx */ y\n/* one */\n", "1E 2C 3K 4I 5B ", 0},
      {"block comment", "/* a\nK = 1\n*/ rest\nK = 2\n", "1B 2K@1 3I@1 4K ", 0},
      {"unclosed", "K = 1\n/*\nK = 2\n", "1K 2B 3K@2 ", 2},
      {"runs on after a value", "K = 1 /* x\nJ = 2\n*/\nJ = 3\n", "1K 2K@1 3I@1 4K ", 0},
      {"long line", std::string(300, 'a') + "\nK\n", "1K 1+K 2K ", 0},
  };
  for (const auto& c : cases) {
    testsupport::TempDir dir;
    const std::string path = dir.File("c");
    testsupport::WriteFile(path, c.content);
    Seen seen;
    auto end = textconfig::WalkLines(textconfig::Source::File(path.c_str()), seen);
    EXPECT_TRUE(end.opened);
    EXPECT_EQ(seen.lines, c.lines) << c.name;
    EXPECT_EQ(end.unclosed_comment_from, c.unclosed) << c.name;
    EXPECT_FALSE(end.eof_byte) << c.name;
  }
}

TEST(WalkTest, TellsWhereAByte1AEndedTheFile) {
  testsupport::TempDir dir;
  const std::string path = dir.File("c");
  testsupport::WriteFile(path,
                         "K = 1\r\nJ\x1A"
                         "more\n");
  Seen seen;
  auto end = textconfig::WalkLines(textconfig::Source::File(path.c_str()), seen);
  EXPECT_EQ(seen.lines, "1K 2K ");
  EXPECT_TRUE(end.eof_byte);
  // Seven bytes of "K = 1" with its CR LF, plus the J; the 0x1A itself is not counted.
  EXPECT_EQ(end.bytes_before_eof_byte, 8u);
  EXPECT_EQ(end.eof_byte_line, 2u);
}

}  // namespace
