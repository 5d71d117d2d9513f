// An arbitrary block and an arbitrary configuration text through the whole
// merge and the warning.
#include <cstring>

#include "fuzz_support.h"
#include "image/fields.h"
#include "merge/merge.h"
#include "textconfig/ascii.h"

namespace {

// Whether the key stands anywhere in the text, in any case: a field whose key
// does not must come through the merge unchanged.
bool Mentions(const std::uint8_t* text, std::size_t size, const char* key) {
  std::size_t n = std::strlen(key);
  for (std::size_t i = 0; i + n <= size; ++i) {
    if (ascii::EqualIgnoringCase(reinterpret_cast<const char*>(text + i), key, n)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kBlockSize) return 0;
  ConfigBlock block;
  std::memcpy(block.bytes, data, kBlockSize);
  const std::uint8_t* text = data + kBlockSize;
  std::size_t text_size = size - kBlockSize;
  fuzz::WriteScratch(text, text_size);

  const ConfigBlock original = block;
  int result = MergeConfiguration(fuzz::ScratchFile(), block, nullptr);
  REQUIRE(result == 0 || result == 1);
  REQUIRE(std::memcmp(block.bytes, original.bytes, kSignatureSize) == 0);
  for (const Field& f : kFields) {
    bool changed = std::memcmp(block.bytes + f.offset, original.bytes + f.offset, f.width) != 0;
    bool named = Mentions(text, text_size, f.key) ||
                 (f.kind == FieldKind::kAlias && Mentions(text, text_size, "DigipeaterAlias"));
    if (!named) REQUIRE(!changed);
    if (f.kind == FieldKind::kText && changed) {
      REQUIRE(std::memchr(block.bytes + f.offset, 0, f.width) != nullptr);
    }
  }
  int warned = WarnCallEqualsAlias(block, nullptr);
  REQUIRE(warned == 0 || warned == 1);

  // Merging the same text again changes nothing more.
  ConfigBlock twice = block;
  REQUIRE(MergeConfiguration(fuzz::ScratchFile(), twice, nullptr) == result);
  REQUIRE(std::memcmp(twice.bytes, block.bytes, kBlockSize) == 0);
  return 0;
}
