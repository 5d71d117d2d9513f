#include "textconfig/name_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "textconfig/reader.h"

namespace {

// Names that are prefixes of each other, differ only in case, or are empty:
// where a shortcut could part from MatchName.
const char* const kNames[] = {"", "a", "ab", "AB x", "abc", "b", "B=", "ba", "Tx", "TxDelay"};
constexpr std::size_t kCount = sizeof kNames / sizeof kNames[0];

// Every line of up to `length` characters from `alphabet`.
template <typename Visit>
void EachLine(const std::string& alphabet, std::size_t length, std::string& line, Visit visit) {
  visit(line);
  if (line.size() == length) return;
  for (char c : alphabet) {
    line.push_back(c);
    EachLine(alphabet, length, line, visit);
    line.pop_back();
  }
}

TEST(NameSetTest, EveryNameMatchesAsMatchNameHasIt) {
  const textconfig::NameSet set(kNames, kCount);
  std::string line;
  std::size_t lines = 0;
  EachLine("aAbB= \tx", 5, line, [&](const std::string& l) {
    // The name and value may end before the line does, at a comment.
    for (std::size_t end = 0; end <= l.size(); ++end) {
      const char* text = l.c_str();
      std::uint64_t matching = set.Matching(text, text + end);
      for (std::size_t i = 0; i < kCount; ++i) {
        bool expected = textconfig::MatchName(text, kNames[i], text + end);
        ASSERT_EQ((matching >> i) & 1, expected ? 1u : 0u)
            << "line '" << l << "' ending at " << end << ", name '" << kNames[i] << "'";
      }
      ++lines;
    }
  });
  EXPECT_GT(lines, 40000u);
}

TEST(NameSetTest, KeepsNoMoreNamesThanItHoldsBits) {
  const char* many[textconfig::NameSet::kMaxNames + 1];
  for (auto& name : many) name = "k";
  const textconfig::NameSet set(many, textconfig::NameSet::kMaxNames + 1);
  const char text[] = "k = 1";
  EXPECT_EQ(set.Matching(text, text + 5), ~std::uint64_t{0});
}

}  // namespace
