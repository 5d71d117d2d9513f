// A chip read back in a programmer, held against the images it could hold:
// which one it is, and if it is not, whether the burn did not take, the chip
// was not erased first, or it holds something else. The read-back may be of
// the chip's size or of the image's; the rest of the chip after the image is
// taken as a fill byte or as repeats of the image, whichever it matches
// better.
#ifndef PERGOLT_CHIP_READBACK_H_
#define PERGOLT_CHIP_READBACK_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace chip {

enum class Verdict {
  kIdentical,
  kBlank,          // erased: every byte 0xFF
  kNotProgrammed,  // every difference a bit that reads 1 where the image has 0
  kNotErased,      // every difference a bit that reads 0 where the image has 1
  kDifferent,
};

// "identical", "blank", "not-programmed", "not-erased", "different".
const char* VerdictName(Verdict verdict);

enum class Rest { kNone, kFill, kMirror };

struct Comparison {
  Verdict verdict = Verdict::kDifferent;
  Rest rest = Rest::kNone;  // how the chip after the image was read
  std::uint8_t fill = 0xFF;
  // Over the whole chip, the rest as `rest` says; a byte of the image that
  // the read-back does not reach differs too.
  std::uint64_t bytes_differing = 0;
  // Outside bytes 59 to 1220 of the chip, where the firmware reads its
  // block; the block's place in a repeat is outside.
  std::uint64_t outside_block_bytes = 0;
  std::uint64_t first_outside = 0;  // when outside_block_bytes is not 0
  // Bytes where the image has a 1 that the chip has as 0: programming turns
  // bits from 1 to 0 only, so these need the chip erased first.
  std::uint64_t bytes_needing_erase = 0;
  bool programmable_over = false;  // none needs it, and the chip holds the image whole
  // Indices into image::kFields, in that table's order.
  std::vector<std::size_t> fields;
  std::vector<std::size_t> fields_needing_erase;
};

// One read-back, compared with any number of images. What it finds of the
// rest of the chip is kept for each image length, so that many images of
// one master cost little more than reading them.
class Readback {
 public:
  // `chip` must outlive the object.
  explicit Readback(std::string_view chip) : chip_(chip) {}

  Comparison Compare(std::string_view image);

 private:
  // How bytes compare with what they should be.
  struct Tally {
    std::uint64_t differing = 0;
    std::uint64_t outside = 0;
    std::uint64_t first_outside = 0;
    std::uint64_t needing_erase = 0;
    bool extra_ones = false;    // a bit reads 1 where it should be 0
    bool missing_ones = false;  // a bit reads 0 where it should be 1
    void Add(std::uint64_t at, std::uint8_t chip, std::uint8_t wanted, bool outside_block);
    void Add(const Tally& other, std::uint64_t times);
  };
  // The chip after the first `length` bytes, as far as it does not depend
  // on the image.
  struct RestFacts {
    std::uint8_t fill = 0xFF;
    Tally against_fill;
    bool mirrors = false;  // the chip's size is a multiple of the length
    bool copies_known = false;
    std::vector<std::uint64_t> odd_copies;    // repeats that differ from the first copy
    std::vector<std::uint64_t> odd_distance;  // and in how many bytes
  };
  RestFacts& FactsFor(std::uint64_t length);
  void KnowCopies(RestFacts& facts, std::uint64_t length) const;
  // The image's `copies` repeats differ from the chip in no fewer bytes.
  static std::uint64_t MirrorAtLeast(const RestFacts& facts, const Tally& head,
                                     std::uint64_t copies);
  Tally MirrorTally(std::string_view image, const RestFacts& facts, const Tally& head,
                    std::uint64_t first_any) const;

  bool Erased();

  std::string_view chip_;
  std::map<std::uint64_t, RestFacts> facts_;
  int erased_ = -1;  // not yet known
};

// The image to name: the first identical one, else the first with the
// fewest bytes differing. `comparisons` must not be empty.
std::size_t Nearest(const std::vector<Comparison>& comparisons);

}  // namespace chip

#endif  // PERGOLT_CHIP_READBACK_H_
