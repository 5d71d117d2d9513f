// Two images compared: how a chip read back is held against the image that
// was built for it.
#include <cstdio>

#include "pergolt_tool/changes.h"
#include "pergolt_tool/commands.h"
#include "pergolt_tool/inputs.h"
#include "pergolt_tool/load_image.h"
#include "pergolt_tool/render.h"
#include "platform/file.h"
#include "sha256/sha256.h"

namespace pergolt_tool {
namespace {

// Compares two images and prints the changed fields, the differing bytes outside the configuration
// block, the lengths and both SHA-256 digests. RunImageDiff fills one Side per image, takes the
// field changes from the two blocks and the rest from the bytes, and hands it all to PrintText or
// PrintJson. A Side only points at its name, so args must outlive it. RunDiffCommand comes here
// when the second name looks like an image and otherwise leaves the work to RunDiff.
struct Side {
  const std::string* name;
  image::ConfigBlock block;
  std::string bytes;
};

// The bytes outside the block that differ, a byte that only one image has
// included.
struct Outside {
  std::size_t count = 0;
  // Has no meaning while count is 0, so both printers test count first.
  std::size_t first = 0;
};

// Half open: the byte at kBlockEnd is already outside.
bool InBlock(std::size_t at) { return at >= image::kBlockOffset && at < image::kBlockEnd; }

Outside CompareOutside(const std::string& a, const std::string& b) {
  Outside outside;
  // The longer image sets the range, so a tail counts as differing: 2048 against 2052 bytes adds
  // offsets 2048 to 2051.
  std::size_t end = a.size() > b.size() ? a.size() : b.size();
  for (std::size_t at = 0; at < end; ++at) {
    if (InBlock(at)) continue;
    bool differs = at >= a.size() || at >= b.size() || a[at] != b[at];
    if (!differs) continue;
    if (outside.count++ == 0) outside.first = at;
  }
  return outside;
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
  if (a.bytes.size() != b.bytes.size()) {
    std::printf("length: %zu -> %zu bytes\n", a.bytes.size(), b.bytes.size());
  }
  for (const Side* side : {&a, &b}) {
    std::printf("%s: SHA-256 %s\n", side->name->c_str(), sha256::HexOf(side->bytes).c_str());
  }
}

void PrintJson(const std::vector<Change>& changes, const Outside& outside, const Side& a,
               const Side& b, bool identical) {
  std::printf("{\"a\": %s, \"b\": %s, \"length_a\": %zu, \"length_b\": %zu, \"changes\": [",
              JsonString(*a.name).c_str(), JsonString(*b.name).c_str(), a.bytes.size(),
              b.bytes.size());
  std::printf("%s\n], \"outside_count\": %zu, \"outside_first\": ",
              ChangesJson(changes, "  ").c_str(), outside.count);
  if (outside.count == 0) {
    std::printf("null");
  } else {
    std::printf("%zu", outside.first);
  }
  std::printf(", \"sha256_a\": \"%s\", \"sha256_b\": \"%s\", \"identical\": %s}\n",
              sha256::HexOf(a.bytes).c_str(), sha256::HexOf(b.bytes).c_str(),
              identical ? "true" : "false");
}

int RunImageDiff(const Args& args) {
  Side a{&args.files[0], {}, {}}, b{&args.files[1], {}, {}};
  for (Side* side : {&a, &b}) {
    if (!ReadImage(*side->name, side->block, nullptr, args.base, nullptr, &side->bytes)) return 2;
  }
  auto changes = FieldChanges(a.block, b.block, args.json, args.reveal_secrets);
  Outside outside = CompareOutside(a.bytes, b.bytes);
  // Taken from all the bytes, so the exit status does not depend on what FieldChanges lists.
  bool identical = a.bytes == b.bytes;
  if (args.json) {
    PrintJson(changes, outside, a, b, identical);
  } else {
    PrintText(changes, outside, a, b);
  }
  return identical ? 0 : 1;
}

}  // namespace

int RunDiffCommand(const Args& args) {
  if (LooksLikeImage(args.files[1])) return RunImageDiff(args);
  // A name that is not there is what its extension says it would be.
  loadfile::Format format;
  // Only the answer whether the extension names an image format matters; format itself is not
  // used. Without this test a missing "x.img" would go to RunDiff as a configuration.
  if (!platform::PathExists(args.files[1].c_str()) && FormatOfFileName(args.files[1], format)) {
    Error("cannot find image " + args.files[1]);
    return kFailed;
  }
  return RunDiff(args);
}

}  // namespace pergolt_tool
