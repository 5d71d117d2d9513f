// verify: a chip read back in a programmer, held against the images it
// could hold: which one it is, what differs, and whether it can be burned
// again without an erase.
#include <cstdio>

#include "chip/readback.h"
#include "pergolt_tool/commands.h"
#include "platform/output_file.h"
#include "toolcore/changes.h"
#include "toolcore/chip_files.h"
#include "toolcore/chip_report.h"
#include "toolcore/inputs.h"
#include "toolcore/render.h"

namespace pergolt_tool {
namespace {

// One image the chip might hold. Only the name and the block are kept: the comparison is made
// while the image's bytes are at hand, and the field differences need no more than the block.
struct Candidate {
  std::string name;
  image::ConfigBlock block;
};

// The block as the chip holds it; what the read-back does not reach reads
// as erased.
image::ConfigBlock BlockOf(const std::string& chip) {
  image::ConfigBlock block = image::FilledBlock(0xFF);
  // Stops at the end of the block or of the read-back, whichever comes first; a read-back that
  // ends at or before kBlockOffset copies nothing, and the block stays all 0xFF.
  for (std::size_t i = 0; i < image::kBlockSize && image::kBlockOffset + i < chip.size(); ++i) {
    block.bytes[i] = static_cast<std::uint8_t>(chip[image::kBlockOffset + i]);
  }
  return block;
}

const char* VerdictWords(chip::Verdict verdict) {
  switch (verdict) {
    case chip::Verdict::kIdentical:
      return "the chip holds the image";
    case chip::Verdict::kBlank:
      return "the chip is erased: every byte is 0xFF";
    case chip::Verdict::kNotProgrammed:
      return "every difference is a bit that reads 1 where the image has 0: the programming "
             "did not take";
    case chip::Verdict::kNotErased:
      return "every difference is a bit that reads 0 where the image has 1: the chip was not "
             "erased before it was programmed";
    // Leaves the switch for the general words below. With no default case, a compiler that checks
    // switches can point out a verdict added without words.
    case chip::Verdict::kDifferent:
      break;
  }
  return "the chip holds something else";
}

// The words start with a comma because they are appended straight to an image name or a byte
// count; with nothing to tell they are empty.
std::string RestWords(const chip::Comparison& c) {
  switch (c.rest) {
    case chip::Rest::kFill:
      return ", the rest of the chip read as filled with " + Hex(c.fill);
    case chip::Rest::kMirror:
      return ", the rest of the chip read as the image repeated";
    case chip::Rest::kNone:
      break;
  }
  return "";
}

std::string Plural(std::uint64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string KeysOf(const std::vector<std::size_t>& fields) {
  std::string keys;
  // Each number is an index into image::kFields. The separator goes before every key but the
  // first, so two fields give "A, B".
  for (std::size_t i : fields)
    keys += (keys.empty() ? "" : ", ") + std::string(image::kFields[i].key);
  return keys;
}

// What both printers read. `dump` and `nearest` point into the arguments and into RunVerify's
// candidate list, so a Report must not outlive them, nor may that list grow once it is made.
struct Report {
  const std::string* dump;
  std::size_t dump_bytes;
  const Candidate* nearest;
  std::size_t candidates;
  chip::Comparison comparison;
  std::vector<Change> changes;  // chip's value as `old_value`, the image's as `new_value`
};

void PrintText(const Report& r) {
  const chip::Comparison& c = r.comparison;
  // Names are escaped for the text output only; PrintJson hands them to VerifyJson as they are.
  const std::string nearest = printable::Escaped(r.nearest->name);
  std::printf("dump: %s, %zu bytes\n", printable::Escaped(*r.dump).c_str(), r.dump_bytes);
  if (c.verdict == chip::Verdict::kIdentical) {
    std::printf("holds: %s%s\n", nearest.c_str(), RestWords(c).c_str());
  } else {
    std::printf("holds: %s; nearest: %s, %s%s\n",
                r.candidates == 1 ? "not the image" : "none of the images", nearest.c_str(),
                Plural(c.bytes_differing, "byte differs", "bytes differ").c_str(),
                RestWords(c).c_str());
  }
  std::printf("verdict: %s (%s)\n", chip::VerdictName(c.verdict), VerdictWords(c.verdict));
  if (!r.changes.empty()) std::printf("fields that differ (chip -> image):\n");
  for (const Change& change : r.changes) {
    std::printf("  %s: %s -> %s\n", change.field->key, change.old_value.c_str(),
                change.new_value.c_str());
  }
  if (c.outside_block_bytes == 0) {
    std::printf("outside the block: no byte differs\n");
  } else {
    // The first offset is read only here, where at least one byte outside the block differs.
    std::printf("outside the block: %s, the first at offset %llu\n",
                Plural(c.outside_block_bytes, "byte differs", "bytes differ").c_str(),
                static_cast<unsigned long long>(c.first_outside));
  }
  // Advice on burning again needs one image that is meant for the chip: with several candidates
  // the nearest is only a guess, and an identical chip needs no programming.
  if (r.candidates != 1 || c.verdict == chip::Verdict::kIdentical) return;
  if (c.programmable_over) {
    // The order of the tests matters: once programming over is ruled out and no byte needs an
    // erase, the size is the reason left to give.
    std::printf("programming it over this chip: possible without erasing\n");
  } else if (c.bytes_needing_erase == 0) {
    std::printf(
        "programming it over this chip: not possible, the chip is smaller than the image\n");
  } else {
    // Bytes can need an erase while no field does. One byte in field A reads "1 byte has a bit at
    // 0 that the image has at 1 (in A)".
    std::string fields = c.fields_needing_erase.empty()
                             ? std::string(" (none in the block)")
                             : " (in " + KeysOf(c.fields_needing_erase) + ")";
    std::printf("programming it over this chip: needs an erase first: %s%s\n",
                Plural(c.bytes_needing_erase, "byte has", "bytes have").c_str(),
                (std::string(" a bit at 0 that the image has at 1") + fields).c_str());
  }
}

void PrintJson(const Report& r) {
  const std::string json = VerifyJson({*r.dump, r.nearest->name, r.candidates, r.comparison});
  std::fwrite(json.data(), 1, json.size(), stdout);
}

}  // namespace

// The first file is the read-back and the rest are images, so the caller must pass at least one
// name.
int RunVerify(const Args& args) {
  const std::string& dump_name = args.files[0];
  const std::vector<std::string> image_names(args.files.begin() + 1, args.files.end());
  // A read-back need not be an image: a blank chip holds no signature.
  ChipImage dump;
  if (!ReadChipBytes(dump_name, args.base, dump)) return kFailed;
  chip::Readback readback(dump.bytes);
  std::vector<Candidate> candidates;
  std::vector<chip::Comparison> comparisons;
  // Both lists grow together, so one index serves an image and its comparison.
  bool read = ForEachImage(image_names, args.base, [&](const ChipImage& image) {
    // The read-back kept among the images is none of them.
    if (image.folder != nullptr && image.bytes == dump.bytes &&
        platform::SameFile(image.name.c_str(), dump_name.c_str())) {
      return true;
    }
    candidates.push_back({image.name, image.block});
    comparisons.push_back(readback.Compare(image.bytes));
    return true;
  });
  if (!read) return kFailed;
  // Must come before Nearest, whose result is used as an index into both lists.
  if (candidates.empty()) {
    Error("no image to hold " + dump_name + " against but itself");
    return kFailed;
  }
  const std::size_t nearest = chip::Nearest(comparisons);
  Report report{&dump_name,        dump.bytes.size(),    &candidates[nearest],
                candidates.size(), comparisons[nearest], {}};
  // The chip's block goes first, which makes its values the old ones in each change.
  report.changes =
      FieldChanges(BlockOf(dump.bytes), candidates[nearest].block, args.json, args.reveal_secrets);
  if (args.json) {
    PrintJson(report);
  } else {
    PrintText(report);
  }
  // Every verdict but an exact match counts as reported, a blank chip included.
  return report.comparison.verdict == chip::Verdict::kIdentical ? kClean : kReported;
}

}  // namespace pergolt_tool
