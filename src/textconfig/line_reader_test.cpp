#include "textconfig/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/temp_dir.h"

namespace {

using testsupport::Escaped;

struct Line {
  std::string text;
  std::uint32_t number;
  bool operator==(const Line&) const = default;
};

std::vector<Line> ReadAll(const std::string& bytes) {
  testsupport::TempDir dir;
  std::string path = dir.File("c.cfg");
  testsupport::WriteFile(path, bytes);
  textconfig::LineReader reader;
  EXPECT_TRUE(reader.Open(path.c_str()));
  std::vector<Line> lines;
  char spare[textconfig::kLineBufferSize];
  while (const char* line = reader.ReadLine(spare)) lines.push_back({line, reader.line_number()});
  return lines;
}

std::string Describe(const std::vector<Line>& lines) {
  std::string out;
  for (const auto& l : lines) out += std::to_string(l.number) + ":'" + Escaped(l.text) + "' ";
  return out;
}

TEST(LineReaderTest, TextModeRules) {
  static const struct {
    const char* name;
    std::string bytes;
    std::vector<Line> expected;
  } cases[] = {
      {"empty file", "", {}},
      {"lf ends lines", "a\nb\n", {{"a", 1}, {"b", 2}}},
      {"last line without lf", "a\nb", {{"a", 1}, {"b", 2}}},
      {"crlf is one lf", "a\r\nb\r\n", {{"a", 1}, {"b", 2}}},
      {"lone cr is a character", "a\rb\n", {{"a\rb", 1}}},
      {"only one cr removed", "a\r\r\nb", {{"a\r", 1}, {"b", 2}}},
      {"trailing lone cr removed", "a\r", {{"a", 1}}},
      {"empty lines", "\n\n", {{"", 1}, {"", 2}}},
      {"0x1a ends the file",
       "a\nb\x1A"
       "c\nd\n",
       {{"a", 1}, {"b", 2}}},
      {"0x1a first",
       "\x1A"
       "a\n",
       {}},
      {"cr then 0x1a", "a\r\x1A", {{"a", 1}}},
      {"zero byte ends the text", std::string("ab\0cd\nef\n", 9), {{"ab", 1}, {"ef", 2}}},
      {"zero byte behind cr", std::string("ab\r\0x\n", 6), {{"ab", 1}}},
  };
  for (const auto& c : cases) {
    auto got = ReadAll(c.bytes);
    EXPECT_EQ(got, c.expected) << c.name << ": got " << Describe(got);
  }
}

TEST(LineReaderTest, LongLinesComeInPiecesOf255) {
  std::string part1(255, 'a');
  std::string part2(255, 'b');
  auto got = ReadAll(part1 + part2 + "cc\nnext\n");
  std::vector<Line> expected = {{part1, 1}, {part2, 1}, {"cc", 1}, {"next", 2}};
  EXPECT_EQ(got, expected) << Describe(got);

  // 254 characters and the line feed fit into one read; 255 do not.
  std::string fits(254, 'x');
  EXPECT_EQ(ReadAll(fits + "\ny\n"), (std::vector<Line>{{fits, 1}, {"y", 2}}));
  std::string over(255, 'x');
  EXPECT_EQ(ReadAll(over + "\ny\n"), (std::vector<Line>{{over, 1}, {"", 1}, {"y", 2}}));
  // The translated CR LF counts as one character.
  EXPECT_EQ(ReadAll(fits + "\r\ny\n"), (std::vector<Line>{{fits, 1}, {"y", 2}}));
}

TEST(LineReaderTest, CrLfAcrossTheReadBuffer) {
  // Place CR LF and the 0x1A at every offset around the internal buffer's end.
  for (std::size_t pad = 4090; pad < 4100; ++pad) {
    std::string bytes;
    while (bytes.size() + 100 < pad) bytes += std::string(99, 'p') + "\n";
    bytes += std::string(pad - bytes.size(), 'q');
    auto lines = ReadAll(bytes + "\r\nlast\r\n");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back().text, "last") << "pad " << pad;
    EXPECT_NE(lines[lines.size() - 2].text.back(), '\r') << "pad " << pad;
    auto cut = ReadAll(bytes + "\x1Atail\n");
    EXPECT_NE(cut.back().text, "tail") << "pad " << pad;
  }
}

TEST(LineReaderTest, DirectoryAndMissingFileDoNotOpen) {
  testsupport::TempDir dir;
  textconfig::LineReader reader;
  EXPECT_FALSE(reader.Open(dir.path().c_str()));
  EXPECT_FALSE(reader.Open(dir.File("missing").c_str()));
}

}  // namespace
