/*
 * Compares printable::Escaped with the exact text expected for each input.
 */
#include "printable/printable.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintableTest, EveryByteShows) {
  // The third case gives its length, 5, because a plain C string would end at its leading zero
  // byte.
  static const struct {
    std::string bytes;
    const char* shown;
  } cases[] = {
      {"plain text ~", "plain text ~"},
      {"a\\b", "a\\\\b"},
      {std::string("\0\x1F\x7F\x80\xFF", 5), "\\x00\\x1F\\x7F\\x80\\xFF"},
      {"line\r\n\t", "line\\x0D\\x0A\\x09"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(printable::Escaped(c.bytes), c.shown) << c.shown;
}

}  // namespace
