// An arbitrary block and an arbitrary configuration text through the whole
// merge from memory and the warning; a sample of them from a file too, which
// must merge the same.
#include <cstring>

#include "ascii/ascii.h"
#include "fuzz_support.h"
#include "image/fields.h"
#include "merge/merge.h"

namespace {

// Whether the key stands anywhere in the text, in any case: a field whose key
// does not must come through the merge unchanged.
bool Mentions(const std::string& text, const char* key) {
  std::size_t n = std::strlen(key);
  for (std::size_t i = 0; i + n <= text.size(); ++i) {
    if (ascii::EqualIgnoringCase(text.data() + i, key, n)) return true;
  }
  return false;
}

// Holds the observer to what the merge did: every key in order, each
// report's bytes those the field had before and has after it.
struct Witness : merge::MergeObserver {
  const image::ConfigBlock* original = nullptr;
  image::ConfigBlock seen;  // the block as the reports build it
  std::size_t next = 0;
  bool stopped = false;
  void OnKey(const merge::KeyReport& r) override {
    REQUIRE(!stopped);
    REQUIRE(next < image::kFieldCount && r.field == &image::kFields[next]);
    ++next;
    const image::Field& f = *r.field;
    REQUIRE(std::memcmp(r.before, original->bytes + f.offset, f.width) == 0);
    std::memcpy(seen.bytes + f.offset, r.after, f.width);
    REQUIRE(r.lookup_result == -1 || r.lookup_result == 0 || r.lookup_result == 1);
    if (r.lookup_result == 0) {
      REQUIRE(r.value[0] == '\0');
    } else {
      REQUIRE(r.line_number >= 1);
    }
    REQUIRE((r.value[0] != '\0') == (r.lookup_result == 1));
    if (r.lookup_result == 0 && f.kind != image::FieldKind::kText) {
      // No value: the field is as it was (a number written back as read).
      REQUIRE(std::memcmp(r.before, r.after, f.width) == 0);
    }
    stopped = r.stops_merge;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < image::kBlockSize) return 0;
  image::ConfigBlock block;
  std::memcpy(block.bytes, data, image::kBlockSize);
  const std::string text = fuzz::TextOf(data + image::kBlockSize, size - image::kBlockSize);
  const auto memory = textconfig::Source::Memory(text.data(), text.size());

  const image::ConfigBlock original = block;
  Witness witness;
  witness.original = &original;
  witness.seen = original;
  int result = merge::MergeConfiguration(memory, block, nullptr, &witness);
  REQUIRE(result == 0 || result == 1);
  REQUIRE(witness.stopped == (result == 1));
  REQUIRE(witness.next == image::kFieldCount || result == 1);
  REQUIRE(std::memcmp(witness.seen.bytes, block.bytes, image::kBlockSize) == 0);
  REQUIRE(std::memcmp(block.bytes, original.bytes, image::kSignatureSize) == 0);
  for (const image::Field& f : image::kFields) {
    bool changed = std::memcmp(block.bytes + f.offset, original.bytes + f.offset, f.width) != 0;
    if (!Mentions(text, f.key)) REQUIRE(!changed);
    if (f.kind == image::FieldKind::kText && changed) {
      REQUIRE(std::memchr(block.bytes + f.offset, 0, f.width) != nullptr);
    }
  }
  int warned = merge::WarnCallEqualsAlias(block, nullptr);
  REQUIRE(warned == 0 || warned == 1);

  // Merging the same text again changes nothing more.
  image::ConfigBlock twice = block;
  REQUIRE(merge::MergeConfiguration(memory, twice, nullptr) == result);
  REQUIRE(std::memcmp(twice.bytes, block.bytes, image::kBlockSize) == 0);

  if (fuzz::Sampled(data, size)) {
    fuzz::WriteScratch(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    image::ConfigBlock from_file = original;
    REQUIRE(merge::MergeConfiguration(textconfig::Source::File(fuzz::ScratchFile()), from_file,
                                      nullptr) == result);
    REQUIRE(std::memcmp(from_file.bytes, block.bytes, image::kBlockSize) == 0);
  }
  return 0;
}
