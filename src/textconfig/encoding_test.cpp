/*
 * Checks which first bytes are taken for an encoding mark and how many of them a reader must skip.
 */
#include "textconfig/encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace textconfig {
namespace {

// A mark counts only when whole, in order and at the very start; anything else is plain text.
TEST(EncodingTest, MarksAtTheStartOnly) {
  static const struct {
    std::string bytes;
    Encoding expected;
  } cases[] = {
      {"\xEF\xBB\xBFTxDelay 1", Encoding::kUtf8Bom},
      {"\xEF\xBB\xBF", Encoding::kUtf8Bom},
      {"\xEF\xBB", Encoding::kPlain},  // cut short: not a mark
      {"\xFF\xFET\0", Encoding::kUtf16},
      {"\xFE\xFF\0T", Encoding::kUtf16},
      {"\xFF", Encoding::kPlain},
      {"", Encoding::kPlain},
      {"TxDelay 1\xEF\xBB\xBF", Encoding::kPlain},
      {"\xBB\xEF\xBF", Encoding::kPlain},
  };
  for (const auto& c : cases) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
    // The size goes along so that a cut-short mark is judged by length.
    EXPECT_EQ(EncodingOf(bytes, c.bytes.size()), c.expected) << "bytes: " << c.bytes;
  }
  EXPECT_EQ(MarkSizeOf(Encoding::kUtf8Bom), 3u);
  // Only the UTF-8 mark is ever skipped.
  EXPECT_EQ(MarkSizeOf(Encoding::kUtf16), 0u);
}

}  // namespace
}  // namespace textconfig
