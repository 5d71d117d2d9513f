// diff: what pergolt would change in an image with a configuration, or, with
// two images, how they differ: how a chip read back is held against the
// image that was built for it.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "pergolt_tool/commands.h"
#include "platform/file.h"
#include "sha256/sha256.h"
#include "toolcore/changes.h"
#include "toolcore/inputs.h"
#include "toolcore/load_image.h"
#include "toolcore/operations.h"
#include "toolcore/render.h"
#include "toolcore/texts.h"

namespace pergolt_tool {
namespace {

// An image as the diff holds it: its bytes, or for one larger than any
// load file only its length and digest, its bytes read from the file a
// chunk at a time where they are compared.
struct Side {
  const std::string* name;
  image::ConfigBlock block;
  std::string bytes;
  ImageDigest digest;
  bool streamed = false;
};

// The bytes of `side` from `at` into `chunk`, as many as there are up to
// its size; false when the file cannot be read.
class Reader {
 public:
  explicit Reader(const Side& side) : side_(side) {
    if (side.streamed) opened_ = platform::OpenForReading(side.name->c_str(), fd_).ok();
  }
  ~Reader() {
    if (fd_ != platform::kNoFile) (void)platform::Close(fd_);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  bool Next(std::string& chunk) {
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    if (!side_.streamed) {
      chunk = side_.bytes.substr(std::min(at_, side_.bytes.size()), kChunk);
      at_ += chunk.size();
      return true;
    }
    chunk.resize(kChunk);
    std::size_t got = 0;
    if (!opened_ || !platform::ReadFully(fd_, chunk.data(), kChunk, got).ok()) return false;
    chunk.resize(got);
    return true;
  }

 private:
  const Side& side_;
  int fd_ = platform::kNoFile;
  bool opened_ = false;
  std::size_t at_ = 0;
};

// The bytes outside the block that differ, a byte that only one image has
// included.
struct Outside {
  std::size_t count = 0;
  std::size_t first = 0;
};

bool InBlock(std::size_t at) { return at >= image::kBlockOffset && at < image::kBlockEnd; }

// Compared a chunk at a time: neither image need be held whole. False when
// a streamed image cannot be read again.
bool CompareOutside(const Side& a, const Side& b, Outside& outside, bool& identical) {
  Reader ra(a), rb(b);
  identical = a.digest.length == b.digest.length;
  std::string x, y;
  for (std::size_t base = 0;; base += std::max(x.size(), y.size())) {
    if (!ra.Next(x) || !rb.Next(y)) return false;
    if (x.empty() && y.empty()) return true;
    const std::size_t end = std::max(x.size(), y.size());
    for (std::size_t i = 0; i < end; ++i) {
      bool differs = i >= x.size() || i >= y.size() || x[i] != y[i];
      if (!differs) continue;
      identical = false;
      if (InBlock(base + i)) continue;
      if (outside.count++ == 0) outside.first = base + i;
    }
  }
}

void PrintText(const std::vector<Change>& changes, const Outside& outside, const Side& a,
               const Side& b) {
  PrintChanges(changes);
  if (outside.count == 0) {
    std::printf("outside the block: no byte differs\n");
  } else {
    std::printf("outside the block: %zu byte%s differ%s, the first at offset %zu\n", outside.count,
                outside.count == 1 ? "" : "s", outside.count == 1 ? "s" : "", outside.first);
  }
  if (a.digest.length != b.digest.length) {
    std::printf("length: %lld -> %lld bytes\n", static_cast<long long>(a.digest.length),
                static_cast<long long>(b.digest.length));
  }
  for (const Side* side : {&a, &b}) {
    std::printf("%s: SHA-256 %s\n", side->name->c_str(), sha256::Hex(side->digest.sha).c_str());
  }
}

void PrintJson(const std::vector<Change>& changes, const Outside& outside, const Side& a,
               const Side& b, bool identical) {
  std::printf("{\"a\": %s, \"b\": %s, \"length_a\": %lld, \"length_b\": %lld, \"changes\": [",
              JsonString(*a.name).c_str(), JsonString(*b.name).c_str(),
              static_cast<long long>(a.digest.length), static_cast<long long>(b.digest.length));
  std::printf("%s\n], \"outside_count\": %zu, \"outside_first\": ",
              ChangesJson(changes, "  ").c_str(), outside.count);
  if (outside.count == 0) {
    std::printf("null");
  } else {
    std::printf("%zu", outside.first);
  }
  std::printf(", \"sha256_a\": \"%s\", \"sha256_b\": \"%s\", \"identical\": %s}\n",
              sha256::Hex(a.digest.sha).c_str(), sha256::Hex(b.digest.sha).c_str(),
              identical ? "true" : "false");
}

int RunImageDiff(const Args& args) {
  Side a{&args.files[0], {}, {}, {}}, b{&args.files[1], {}, {}, {}};
  for (Side* side : {&a, &b}) {
    // One larger than any load file is binary: its digest is streamed under
    // the lock, and its bytes outside the block, which no run that writes
    // touches, are read again where they are compared.
    std::error_code error;
    const bool large = std::filesystem::file_size(*side->name, error) > kMaxLoadFileBytes && !error;
    ImageFacts facts;
    if (!ReadImage(*side->name, side->block, nullptr, args.base, &facts,
                   large ? nullptr : &side->bytes, nullptr, &side->digest)) {
      return kFailed;
    }
    side->streamed = large && facts.format == loadfile::Format::kBinary;
    if (large && !side->streamed &&
        !ReadImage(*side->name, side->block, nullptr, args.base, nullptr, &side->bytes, nullptr,
                   &side->digest)) {
      return kFailed;  // no longer large: a load file put in its place meanwhile
    }
  }
  auto changes = FieldChanges(a.block, b.block, args.json, args.reveal_secrets);
  Outside outside;
  bool identical = false;
  if (!CompareOutside(a, b, outside, identical)) {
    Error("cannot read " + *(a.streamed ? a.name : b.name) + " again to compare it");
    return kFailed;
  }
  if (args.json) {
    PrintJson(changes, outside, a, b, identical);
  } else {
    PrintText(changes, outside, a, b);
  }
  return identical ? kClean : kReported;
}

}  // namespace

int RunDiffCommand(const Args& args) {
  if (LooksLikeImage(args.files[1])) return RunImageDiff(args);
  // A name that is not there is what its extension says it would be.
  loadfile::Format format;
  if (!platform::PathExists(args.files[1].c_str()) && FormatOfFileName(args.files[1], format)) {
    Error(texts::kCannotFindImage + args.files[1]);
    return kFailed;
  }
  return PreviewConfiguration(args.files[0], args.files[1], args.base, args.json,
                              args.reveal_secrets, true);
}

}  // namespace pergolt_tool
