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

// Latin text saved as UTF-16 without its mark, either byte order, against
// plain text with a zero byte or two in it.
TEST(EncodingTest, Utf16WithoutAMark) {
  using namespace std::string_literals;
  static const struct {
    std::string bytes;
    bool utf16;
  } cases[] = {
      {"T\0x\0D\0e\0l\0a\0y\0 \0"s
       "4\0"s
       "0\0\n\0"s,
       true},
      {"\0T\0x\0D\0e\0l\0a\0y\0 \0"s
       "4\0"s
       "0\0\n"s,
       true},
      {"T\0"s, true},
      {"\xE4\0"s
       "=\0"s,
       true},  // a Latin-1 letter
      {"T\0x\0D\0e\0l\0a\0y\0 \0"s
       "40\n"s,
       false},
      {"TxDelay = 4\0"s
       "0\n"s,
       false},
      {"T\0\0\0"s, false},
      {"\0\0"s, false},
      {"T"s, false},
      {""s, false},
      {"\xFF\xFET\0"s, false},  // marked: UTF-16 by its mark
  };
  for (const auto& c : cases) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
    EXPECT_EQ(LooksLikeUtf16WithoutMark(bytes, c.bytes.size()), c.utf16) << "bytes: " << c.bytes;
  }
}

}  // namespace
}  // namespace textconfig
