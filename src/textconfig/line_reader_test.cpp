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

std::vector<Line> ReadSource(const textconfig::Source& source) {
  textconfig::LineReader reader;
  EXPECT_TRUE(reader.Open(source));
  std::vector<Line> lines;
  char spare[textconfig::kLineBufferSize];
  while (const char* line = reader.ReadLine(spare)) lines.push_back({line, reader.line_number()});
  return lines;
}

std::vector<Line> ReadFromMemory(const std::string& bytes) {
  return ReadSource(textconfig::Source::Memory(bytes.data(), bytes.size()));
}

// Reads the bytes from a file, and checks that the same bytes in memory read
// the same.
std::vector<Line> ReadAll(const std::string& bytes) {
  testsupport::TempDir dir;
  std::string path = dir.File("c.cfg");
  testsupport::WriteFile(path, bytes);
  auto lines = ReadSource(textconfig::Source::File(path.c_str()));
  EXPECT_EQ(ReadFromMemory(bytes), lines) << "from memory: " << Escaped(bytes.substr(0, 80));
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
      {"utf-8 mark passed over", "\xEF\xBB\xBFK = 1\n", {{"K = 1", 1}}},
      {"only a mark", "\xEF\xBB\xBF", {}},
      {"a mark of its own line", "\xEF\xBB\xBF\nK\n", {{"", 1}, {"K", 2}}},
      {"only the first mark", "\xEF\xBB\xBF\xEF\xBB\xBFK\n", {{"\xEF\xBB\xBFK", 1}}},
      {"a mark later is text", "K\n\xEF\xBB\xBFJ\n", {{"K", 1}, {"\xEF\xBB\xBFJ", 2}}},
      {"cut short, no mark", "\xEF\xBBK\n", {{"\xEF\xBBK", 1}}},
      {"utf-16 is left as it is", std::string("\xFF\xFEK\0\n\0", 6), {{"\xFF\xFEK", 1}, {"", 2}}},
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

TEST(LineReaderTest, RareBytesAcrossTheReadBuffer) {
  // The reader takes 64 KiB at a time from a file and from memory alike. Put
  // CR LF, a lone CR, a zero byte, a '/' and the 0x1A at every offset around
  // the end of the first and of the second chunk.
  constexpr std::size_t kChunk = textconfig::kChunkSize;
  static const struct {
    const char* name;
    std::string tail;
    std::string first;              // what follows the q's in their line
    std::vector<std::string> more;  // the lines after it
  } cases[] = {
      {"cr lf", "\r\nlast\r\n", "", {"last"}},
      {"lone cr", "\rx\nlast\n", "\rx", {"last"}},
      {"zero byte", std::string("\0zz\nlast\n", 9), "", {"last"}},
      {"comment mark", "//c\nlast\n", "//c", {"last"}},
      {"0x1a", "\x1Atail\n", "", {}},
  };
  for (std::size_t boundary : {kChunk, 2 * kChunk}) {
    for (std::size_t pad = boundary - 3; pad < boundary + 3; ++pad) {
      std::string bytes;
      while (bytes.size() + 100 < pad) bytes += std::string(99, 'p') + "\n";
      const auto q_line = static_cast<std::uint32_t>(bytes.size() / 100 + 1);
      const std::string qs(pad - bytes.size(), 'q');
      bytes += qs;
      for (const auto& c : cases) {
        std::vector<Line> expected = {{qs + c.first, q_line}};
        for (const auto& text : c.more) {
          expected.push_back({text, q_line + static_cast<std::uint32_t>(expected.size())});
        }
        auto lines = ReadAll(bytes + c.tail);
        ASSERT_GE(lines.size(), expected.size()) << c.name << " at " << pad;
        std::vector<Line> last(lines.end() - static_cast<std::ptrdiff_t>(expected.size()),
                               lines.end());
        EXPECT_EQ(last, expected) << c.name << " at " << pad << ": got " << Describe(last);
        EXPECT_EQ(lines.size(), q_line - 1 + expected.size()) << c.name << " at " << pad;
      }
    }
  }
}

TEST(LineReaderTest, MemoryIsTakenInChunksAsAFileIs) {
  // A line that spans a chunk's end comes whole, and the line count and the
  // bytes taken before a 0x1A go on across chunks.
  std::string bytes(textconfig::kChunkSize - 4, 'a');
  bytes +=
      "\nkey = value\nmore\x1A"
      "after";
  textconfig::LineReader reader;
  ASSERT_TRUE(reader.Open(textconfig::Source::Memory(bytes.data(), bytes.size())));
  char spare[textconfig::kLineBufferSize];
  std::vector<Line> lines;
  while (const char* line = reader.ReadLine(spare)) lines.push_back({line, reader.line_number()});
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 2], (Line{"key = value", 2}));
  EXPECT_EQ(lines.back(), (Line{"more", 3}));
  EXPECT_TRUE(reader.ended_by_eof_byte());
  EXPECT_EQ(reader.bytes_taken(), bytes.find('\x1A'));
  // Bytes beyond the span are never read: a span that ends inside a CR LF
  // leaves its CR a character.
  const char cut[] = "ab\r\n";
  ASSERT_TRUE(reader.Open(textconfig::Source::Memory(cut, 3)));
  EXPECT_STREQ(reader.ReadLine(spare), "ab");
  EXPECT_EQ(reader.ReadLine(spare), nullptr);
  // An empty span opens and holds no line, a null one included.
  ASSERT_TRUE(reader.Open(textconfig::Source::Memory(nullptr, 0)));
  EXPECT_EQ(reader.ReadLine(spare), nullptr);
  // A mark passed over is still a part of the file's bytes.
  const char marked[] =
      "\xEF\xBB\xBF"
      "a\x1A";
  ASSERT_TRUE(reader.Open(textconfig::Source::Memory(marked, 5)));
  EXPECT_STREQ(reader.ReadLine(spare), "a");
  EXPECT_EQ(reader.ReadLine(spare), nullptr);
  EXPECT_EQ(reader.bytes_taken(), 4u);
}

TEST(LineReaderTest, DirectoryAndMissingFileDoNotOpen) {
  testsupport::TempDir dir;
  textconfig::LineReader reader;
  EXPECT_FALSE(reader.Open(textconfig::Source::File(dir.path().c_str())));
  const std::string missing = dir.File("missing");
  EXPECT_FALSE(reader.Open(textconfig::Source::File(missing.c_str())));
}

}  // namespace
