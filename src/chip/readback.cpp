/*
 * Compares a read-back with an image and sorts the differences by place and by the direction of
 * the wrong bits. Compare tallies the part both hold, then the image bytes past a short read-back,
 * then the rest of a larger chip, first against its commonest byte and, where that leaves
 * differences, against repeats of the image. The facts on the rest are kept by image length and
 * those on erasure once, so later images reuse them. Tallies are added in address order, because
 * the first difference outside the block is taken from the earliest one added.
 */
#include "chip/readback.h"

#include <algorithm>
#include <cstring>

#include "image/config_block.h"
#include "image/fields.h"

namespace chip {
namespace {

bool InBlock(std::uint64_t at) { return at >= image::kBlockOffset && at < image::kBlockEnd; }

std::uint8_t At(std::string_view bytes, std::uint64_t at) {
  return static_cast<std::uint8_t>(bytes[at]);
}

// The most common byte, an erased chip's 0xFF where two are as common.
// Whether every byte is `byte`, in runs.
bool AllAre(std::string_view bytes, char byte) {
  char run[64];
  std::memset(run, byte, sizeof run);
  for (std::size_t at = 0; at < bytes.size(); at += sizeof run) {
    // The last run may be shorter than 64 bytes, so the size is cut to what is left. Empty input
    // gives true.
    const std::size_t size = std::min(sizeof run, bytes.size() - at);
    if (std::memcmp(bytes.data() + at, run, size) != 0) return false;
  }
  return true;
}

std::uint8_t CommonestByte(std::string_view bytes) {
  // A chip's rest is mostly one fill byte throughout: then there is nothing
  // to count.
  if (!bytes.empty() && AllAre(bytes, bytes.front())) {
    return static_cast<std::uint8_t>(bytes.front());
  }
  std::uint64_t counts[256] = {};
  for (char c : bytes) ++counts[static_cast<std::uint8_t>(c)];
  // Starting at 0xFF and replacing it only for a higher count lets 0xFF win a tie; among other
  // values that tie, the lowest wins.
  unsigned best = 0xFF;
  for (unsigned b = 0; b < 256; ++b) {
    if (counts[b] > counts[best]) best = b;
  }
  return static_cast<std::uint8_t>(best);
}

bool AllErased(std::string_view bytes) { return AllAre(bytes, '\xFF'); }

}  // namespace

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::kIdentical:
      return "identical";
    case Verdict::kBlank:
      return "blank";
    case Verdict::kNotProgrammed:
      return "not-programmed";
    case Verdict::kNotErased:
      return "not-erased";
    case Verdict::kDifferent:
      break;
  }
  return "different";
}

void Readback::Tally::Add(std::uint64_t at, std::uint8_t chip, std::uint8_t wanted,
                          bool outside_block) {
  if (chip == wanted) return;
  ++differing;
  // The place is kept when the count goes from 0 to 1, so bytes must be added in rising order.
  if (outside_block && outside++ == 0) first_outside = at;
  // With 0x0F wanted and 0x1E on the chip, bit 0 is a missing one and bit 4 an extra one: the byte
  // needs an erase and sets both flags.
  if ((wanted & ~chip) != 0) {
    ++needing_erase;
    missing_ones = true;
  }
  if ((chip & ~wanted) != 0) extra_ones = true;
}

void Readback::Tally::Add(const Tally& other, std::uint64_t times) {
  if (times == 0 || other.differing == 0) return;
  // `other` must lie after what is already tallied, as its first place is taken only when there is
  // none yet.
  if (outside == 0 && other.outside != 0) first_outside = other.first_outside;
  differing += other.differing * times;
  outside += other.outside * times;
  needing_erase += other.needing_erase * times;
  extra_ones = extra_ones || other.extra_ones;
  missing_ones = missing_ones || other.missing_ones;
}

// `length` must be above zero and below the chip's size. The reference stays good while other
// lengths are added, since a std::map does not move its elements, and KnowCopies later completes
// the same entry through it.
Readback::RestFacts& Readback::FactsFor(std::uint64_t length) {
  auto found = facts_.find(length);
  if (found != facts_.end()) return found->second;
  RestFacts& facts = facts_[length];
  std::string_view rest = chip_.substr(length);
  facts.fill = CommonestByte(rest);
  // Runs of the fill are passed over whole.
  char fills[64];
  std::memset(fills, facts.fill, sizeof fills);
  for (std::uint64_t run = length; run < chip_.size(); run += sizeof fills) {
    const std::uint64_t end = std::min<std::uint64_t>(chip_.size(), run + sizeof fills);
    if (std::memcmp(chip_.data() + run, fills, end - run) == 0) continue;
    for (std::uint64_t at = run; at < end; ++at) {
      // The block test matters here when the image is shorter than the block's end, since the rest
      // then begins before or inside the block.
      facts.against_fill.Add(at, At(chip_, at), facts.fill, !InBlock(at));
    }
  }
  facts.mirrors = chip_.size() % length == 0;
  return facts;
}

// Looked at only when the fill leaves bytes that differ: a chip filled
// exactly needs no look at its repeats.
void Readback::KnowCopies(RestFacts& facts, std::uint64_t length) const {
  if (facts.copies_known) return;
  facts.copies_known = true;
  // A copy equal to the first differs from the image where the first does,
  // and wholly outside the block once the block ends inside the first copy.
  const bool copies_outside = length >= image::kBlockEnd;
  // Needs a chip size that is a multiple of `length`, or the last comparison would run past the
  // end; Compare asks `mirrors` first.
  for (std::uint64_t at = length; at < chip_.size(); at += length) {
    // When the image ends before the block does, even equal copies are listed, with distance 0, so
    // that MirrorTally tests each of their bytes against the block.
    if (copies_outside && std::memcmp(chip_.data() + at, chip_.data(), length) == 0) continue;
    std::uint64_t distance = 0;
    for (std::uint64_t i = 0; i < length; ++i) distance += chip_[at + i] != chip_[i];
    facts.odd_copies.push_back(at);
    facts.odd_distance.push_back(distance);
  }
}

// A copy that differs from the first in d bytes differs from the image in
// at least d less the bytes in which the first differs from it.
std::uint64_t Readback::MirrorAtLeast(const RestFacts& facts, const Tally& head,
                                      std::uint64_t copies) {
  // Copies not listed as odd differ exactly as the first does. With three copies, 5 differences in
  // the first and one odd copy at distance 12, the bound is 2 * 5 + (12 - 5) = 17.
  std::uint64_t at_least = (copies - facts.odd_distance.size()) * head.differing;
  for (std::uint64_t distance : facts.odd_distance) {
    if (distance > head.differing) at_least += distance - head.differing;
  }
  return at_least;
}

Readback::Tally Readback::MirrorTally(std::string_view image, const RestFacts& facts,
                                      const Tally& head, std::uint64_t first_any) const {
  Tally tally;
  std::size_t odd = 0;
  for (std::uint64_t at = image.size(); at < chip_.size(); at += image.size()) {
    // odd_copies was filled in rising order, so one index moving along with `at` is enough to find
    // them.
    if (odd < facts.odd_copies.size() && facts.odd_copies[odd] == at) {
      ++odd;
      for (std::uint64_t i = 0; i < image.size(); ++i) {
        tally.Add(at + i, At(chip_, at + i), At(image, i), !InBlock(at + i));
      }
      continue;
    }
    Tally copy = head;
    // The copy lies past the block, so differences that fell inside the block in the first copy
    // count as outside here, and the first of them is the first of any kind.
    copy.outside = head.differing;
    copy.first_outside = at + first_any;
    tally.Add(copy, 1);
  }
  return tally;
}

bool Readback::Erased() {
  // Worked out once, on the first image that is not identical; -1 stands for not yet known.
  if (erased_ < 0) erased_ = AllErased(chip_) ? 1 : 0;
  return erased_ == 1;
}

Comparison Readback::Compare(std::string_view image) {
  Comparison result;
  const std::uint64_t length = image.size();
  const std::uint64_t common = std::min<std::uint64_t>(length, chip_.size());
  Tally tally;
  std::uint64_t first_any = 0;
  // Most of an image is as the chip holds it: only a run that differs is
  // looked at byte by byte.
  constexpr std::uint64_t kRun = 64;
  for (std::uint64_t run = 0; run < common; run += kRun) {
    const std::uint64_t end = std::min(common, run + kRun);
    if (std::memcmp(chip_.data() + run, image.data() + run, end - run) == 0) continue;
    for (std::uint64_t at = run; at < end; ++at) {
      // Unlike first_outside this may lie in the block: MirrorTally needs it to place the first
      // difference in a later copy.
      if (tally.differing == 0) first_any = at;
      tally.Add(at, At(chip_, at), At(image, at), !InBlock(at));
    }
  }
  // Bytes of the image that the read-back does not reach.
  const bool short_read = chip_.size() < length;
  for (std::uint64_t at = common; at < length; ++at) {
    // Nothing is known of these bits, so neither the erase count nor the flags change; short_read
    // carries the fact into the verdict.
    ++tally.differing;
    if (!InBlock(at) && tally.outside++ == 0) tally.first_outside = at;
  }
  // Taken before the rest is added, so it speaks of the image's own bytes and decides whether the
  // fields need a look.
  const bool block_differs = tally.differing != tally.outside;
  if (chip_.size() > length && length != 0) {
    RestFacts& facts = FactsFor(length);
    Tally rest = facts.against_fill;
    result.rest = Rest::kFill;
    result.fill = facts.fill;
    // The first copy is already tallied: 8192 bytes with an image of 2048 leave 3.
    const std::uint64_t copies = chip_.size() / length - 1;
    if (facts.mirrors && rest.differing != 0) KnowCopies(facts, length);
    // The byte-by-byte tally is made only if the bound could beat the fill. On a tie the fill
    // stays.
    if (facts.mirrors && rest.differing != 0 &&
        MirrorAtLeast(facts, tally, copies) < rest.differing) {
      Tally mirrored = MirrorTally(image, facts, tally, first_any);
      if (mirrored.differing < rest.differing) {
        rest = mirrored;
        result.rest = Rest::kMirror;
      }
    }
    tally.Add(rest, 1);
  }
  result.bytes_differing = tally.differing;
  result.outside_block_bytes = tally.outside;
  result.first_outside = tally.first_outside;
  result.bytes_needing_erase = tally.needing_erase;
  result.programmable_over = !short_read && tally.needing_erase == 0;
  // The order matters: an image of all 0xFF on an erased chip is identical, not blank, and an
  // erased chip is blank even when read short.
  if (tally.differing == 0) {
    result.verdict = Verdict::kIdentical;
  } else if (Erased()) {
    result.verdict = Verdict::kBlank;
  } else if (short_read || (tally.extra_ones && tally.missing_ones)) {
    result.verdict = Verdict::kDifferent;
  } else {
    // Something differs and the read is whole, so exactly one of the two flags is set here.
    result.verdict = tally.extra_ones ? Verdict::kNotProgrammed : Verdict::kNotErased;
  }
  for (std::size_t i = 0; block_differs && i < image::kFieldCount; ++i) {
    const image::Field& f = image::kFields[i];
    const std::uint64_t start = image::kBlockOffset + f.offset;
    // Equal fields are passed over at once, but only if both sides hold them whole; a field cut
    // off by either end goes to the loop below.
    if (start + f.width <= common &&
        std::memcmp(chip_.data() + start, image.data() + start, f.width) == 0) {
      continue;
    }
    bool differs = false, needs_erase = false;
    for (std::uint64_t at = image::kBlockOffset + f.offset;
         at < image::kBlockOffset + f.offset + f.width && at < length; ++at) {
      if (at >= chip_.size()) {
        // A byte past the read-back makes the field differ, but says nothing about an erase.
        differs = true;
        continue;
      }
      std::uint8_t have = At(chip_, at), want = At(image, at);
      differs = differs || have != want;
      needs_erase = needs_erase || (want & ~have) != 0;
    }
    if (differs) result.fields.push_back(i);
    if (needs_erase) result.fields_needing_erase.push_back(i);
  }
  return result;
}

std::size_t Nearest(const std::vector<Comparison>& comparisons) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < comparisons.size(); ++i) {
    // Strictly fewer, so the first of equals stays. An identical image has 0 differences and needs
    // no case of its own.
    if (comparisons[i].bytes_differing < comparisons[best].bytes_differing) best = i;
  }
  return best;
}

}  // namespace chip
