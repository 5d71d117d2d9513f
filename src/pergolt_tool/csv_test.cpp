/*
 * Holds ParseCsv to tables of good and malformed texts, then checks that it reads back what
 * CsvField writes. Good texts are compared by cells, by whether each was quoted and by the line of
 * each record; malformed ones by line and message. The random rows need both functions to agree,
 * so a failure there may lie in either.
 */
#include "toolcore/csv.h"

#include <gtest/gtest.h>

#include <random>

namespace pergolt_tool {
namespace {

// Folds the quoted flag into the text, so that one comparison covers both. A bare cell beginning
// with "Q:" would look quoted, so no case should use one.
std::vector<std::vector<std::string>> Cells(const std::vector<CsvRecord>& records) {
  std::vector<std::vector<std::string>> cells;
  for (const auto& r : records) {
    cells.emplace_back();
    for (const auto& c : r.cells) cells.back().push_back((c.quoted ? "Q:" : "") + c.text);
  }
  return cells;
}

TEST(CsvTest, Records) {
  static const struct {
    const char* name;
    std::string text;
    std::vector<std::vector<std::string>> cells;  // "Q:" marks a quoted cell
    std::vector<std::uint32_t> lines;
  } cases[] = {
      {"plain", "a,b\r\nc,d\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
      {"no line end at the end", "a,b", {{"a", "b"}}, {1}},
      {"blank cells", ",\n,x", {{"", ""}, {"", "x"}}, {1, 2}},
      {"empty lines passed over", "\n\r\na\n\n", {{"a"}}, {3}},
      {"quotes keep commas, quotes, blanks and breaks",
       "\"a,b\",\"say \"\"hi\"\"\",\" x \",\"l1\nl2\"\nnext",
       {{"Q:a,b", "Q:say \"hi\"", "Q: x ", "Q:l1\nl2"}, {"next"}},
       {1, 3}},
      {"quoted empty", "\"\",a", {{"Q:", "a"}}, {1}},
      {"a lone carriage return is a byte", "a\rb,c", {{"a\rb", "c"}}, {1}},
      {"blanks outside quotes are kept", " a ,b ", {{" a ", "b "}}, {1}},
  };
  for (const auto& c : cases) {
    std::vector<CsvRecord> records;
    CsvError error;
    ASSERT_TRUE(ParseCsv(c.text, records, error)) << c.name << ": " << error.message;
    EXPECT_EQ(Cells(records), c.cells) << c.name;
    std::vector<std::uint32_t> lines;
    for (const auto& r : records) lines.push_back(r.line);
    EXPECT_EQ(lines, c.lines) << c.name;
  }
}

TEST(CsvTest, Errors) {
  static const struct {
    std::string text;
    // For a quote that never closes, this is the line where it opens, not the end of the text.
    std::uint32_t line;
    const char* message;
  } cases[] = {
      {"a,b\nc\"d\n", 2, "a quote inside a cell that does not begin with one"},
      {"a\n\"open,\nb\n", 2, "a quote opens a cell that never closes"},
      {"\"x\"y,z", 1, "text after the quote that closes a cell"},
  };
  for (const auto& c : cases) {
    std::vector<CsvRecord> records;
    CsvError error;
    EXPECT_FALSE(ParseCsv(c.text, records, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    // Matches only the beginning, so a message may go on with details.
    EXPECT_EQ(error.message.rfind(c.message, 0), 0u) << error.message;
  }
}

// Whatever a cell holds, the field written for it reads back as it.
TEST(CsvTest, FieldsReadBackWithEveryByte) {
  // A fixed seed, so a failing row comes up again on the next run.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> row;
    // One to five cells, each of up to seven bytes of any value before the extra ones.
    for (int i = random() % 5; i >= 0; --i) {
      std::string cell;
      for (int n = random() % 8; n > 0; --n) cell += static_cast<char>(random() % 256);
      if (random() % 4 == 0) cell += ",\" ";
      row.push_back(cell);
    }
    std::string text;
    // Empty cells are asked for in quotes: a row of one empty cell would otherwise be an empty
    // line, which the parser passes over, giving no record where one is expected.
    for (std::size_t i = 0; i < row.size(); ++i) text += (i ? "," : "") + CsvField(row[i], true);
    text += "\r\n";
    std::vector<CsvRecord> records;
    CsvError error;
    ASSERT_TRUE(ParseCsv(text, records, error)) << error.message;
    ASSERT_EQ(records.size(), 1u);
    std::vector<std::string> back;
    for (const auto& c : records[0].cells) back.push_back(c.text);
    EXPECT_EQ(back, row);
  }
  EXPECT_EQ(CsvField("", false), "");
  EXPECT_EQ(CsvField("", true), "\"\"");
  EXPECT_EQ(CsvField("plain", true), "plain");
}

}  // namespace
}  // namespace pergolt_tool
