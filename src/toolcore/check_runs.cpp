#include "toolcore/check_runs.h"

#include <cstring>
#include <string>
#include <vector>

#include "merge/merge.h"
#include "textconfig/reader.h"

namespace pergolt_tool {
namespace {

using image::IndexOf;

// Records what one run of the merge did, key by key.
struct Watch : merge::MergeObserver {
  Watch(Observed (&keys)[image::kFieldCount], bool first) : keys_(keys), first_(first) {}
  void OnKey(const merge::KeyReport& r) override {
    Observed& o = keys_[IndexOf(*r.field)];
    auto bytes = std::string(reinterpret_cast<const char*>(r.after), r.field->width);
    if (!first_) {
      o.ones = bytes;
      return;
    }
    o.seen = true;
    o.result = r.lookup_result;
    o.line = r.line_number;
    o.value = r.value;
    o.zeros = bytes;
    o.stops = r.stops_merge;
    o.kept_default = r.kept_default;
  }
  Observed (&keys_)[image::kFieldCount];
  bool first_;
};

// A block of zero bytes but for the texts, which hold an empty text and
// 0xFF behind it: its complement then holds a terminated text too, and a
// text kept in both runs shows as the image's in every byte.
image::ConfigBlock FirstBlock() {
  image::ConfigBlock block = image::FilledBlock(0x00);
  for (const image::Field& f : image::kFields) {
    if (f.kind == image::FieldKind::kText)
      std::memset(block.bytes + f.offset + 1, 0xFF, f.width - 1);
  }
  return block;
}

image::ConfigBlock Complement(image::ConfigBlock block) {
  for (std::uint8_t& b : block.bytes) b = static_cast<std::uint8_t>(~b);
  return block;
}

}  // namespace

Runs::Runs(const textconfig::Source& source) {
  image::ConfigBlock zeros = FirstBlock(), ones = Complement(zeros);
  Watch first(keys, true), second(keys, false);
  bool stopped = merge::MergeConfiguration(source, zeros, nullptr, &first) != 0;
  merge::MergeConfiguration(source, ones, nullptr, &second);
  if (stopped) {
    for (const image::Field& f : image::kFields) {
      if (keys[IndexOf(f)].stops) stopped_at = &f;
    }
  } else {
    alias_warning = merge::WarnCallEqualsAlias(zeros, nullptr) == 1 &&
                    merge::WarnCallEqualsAlias(ones, nullptr) == 1;
  }
}

std::optional<StoredBytes> Runs::StoredIn(const image::Field& f, bool reveal_secrets) const {
  const Observed& o = keys[IndexOf(f)];
  if (stopped_at != nullptr || !o.seen || (f.secret && !reveal_secrets)) return std::nullopt;
  StoredBytes stored{o.zeros, o.zeros};
  for (std::size_t i = 0; i < stored.image_bits.size(); ++i) {
    stored.image_bits[i] = static_cast<char>(o.zeros[i] ^ o.ones[i]);
    stored.bytes[i] = static_cast<char>(o.zeros[i] & ~stored.image_bits[i]);
  }
  return stored;
}

std::vector<std::uint32_t> DecidingLines(const std::string& bytes) {
  struct Lines : merge::MergeObserver {
    std::vector<std::uint32_t> of = std::vector<std::uint32_t>(image::kFieldCount, 0);
    std::vector<bool> seen = std::vector<bool>(image::kFieldCount, false);
    void OnKey(const merge::KeyReport& r) override {
      of[IndexOf(*r.field)] = r.line_number;
      seen[IndexOf(*r.field)] = true;
    }
  } lines;
  auto source = textconfig::Source::Memory(bytes.data(), bytes.size());
  image::ConfigBlock block = image::FilledBlock(0x00);
  merge::MergeConfiguration(source, block, nullptr, &lines);
  // Keys after a path value that stops the merge are looked up alone: their
  // lines are where an edit belongs all the same.
  std::vector<char> value(image::kValueBufferSize);
  for (const image::Field& f : image::kFields) {
    if (lines.seen[IndexOf(f)]) continue;
    textconfig::LookupTrace trace;
    textconfig::GetProfileText("", f.key, "", value.data(), f.lookup_size, source, &trace);
    lines.of[IndexOf(f)] = trace.line_number;
  }
  return lines.of;
}

}  // namespace pergolt_tool
