#include "ascii/nearest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NearestNameTest, SuggestsOnlyWhatIsNearEnough) {
  static const char* const kNames[] = {
      "show",  "export", "diff", "apply", "check", "help", "DigipeaterCallsign", "DigipeaterAlias",
      "--json"};
  static const struct {
    std::string typed;
    const char* expected;  // null: no suggestion
  } cases[] = {
      {"shwo", "show"},     // two letters swapped: two edits
      {"SHOW", "show"},     // letter case does not count
      {"chekc", "check"},   //
      {"--jsn", "--json"},  // one left out
      {"aply", "apply"},    //
      {"xyzzy", nullptr},   // near nothing
      {"", nullptr},        // four edits from the nearest
      {"s", nullptr},       // three edits from "show"
      {"dif", "diff"},      //
      {"help", "help"},     // a name that exists is its own nearest
      {"DigipeaterCalsign", "DigipeaterCallsign"},
      // Long names allow a quarter of their length: three edits are near...
      {"DigipaterCalsgn", "DigipeaterCallsign"},
      // ...five are not.
      {"DigpatrCalsgn", nullptr},
      {"DigipeaterAlia", "DigipeaterAlias"},
      {std::string(300, 'x'), nullptr},
  };
  for (const auto& c : cases) {
    ascii::NearestName nearest(c.typed.data(), c.typed.size());
    for (const char* name : kNames) nearest.Consider(name);
    if (c.expected == nullptr) {
      EXPECT_EQ(nearest.best(), nullptr) << c.typed << " gave " << nearest.best();
    } else {
      ASSERT_NE(nearest.best(), nullptr) << c.typed;
      EXPECT_STREQ(nearest.best(), c.expected) << c.typed;
    }
  }
}

TEST(NearestNameTest, TheFirstOfEquallyNearNamesWins) {
  ascii::NearestName nearest("dx", 2);
  for (const char* name : {"ax", "bx", "dxx"}) nearest.Consider(name);
  EXPECT_STREQ(nearest.best(), "ax");
  ascii::NearestName closer("dx", 2);
  for (const char* name : {"ax", "dxx", "dx"}) closer.Consider(name);
  EXPECT_STREQ(closer.best(), "dx");
}

}  // namespace
