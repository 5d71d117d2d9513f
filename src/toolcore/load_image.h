// Images as pergolt-tool takes them: a binary file, byte for byte, or an
// EPROM load file (Intel HEX, S-records) whose bytes from a base address are
// the image. What the file is comes from its content alone.
#ifndef PERGOLT_TOOLCORE_LOAD_IMAGE_H_
#define PERGOLT_TOOLCORE_LOAD_IMAGE_H_

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "chip/chip.h"
#include "image/config_block.h"
#include "loadfile/load_file.h"

namespace pergolt_tool {

// Images are small; anything near this is no firmware image.
inline constexpr std::size_t kMaxImageBytes = std::size_t{1} << 30;

// The load file of the largest EPROM is a few MiB of text: a larger file is
// a binary image, read a block at a time and never whole unless every byte
// is wanted.
inline constexpr std::size_t kMaxLoadFileBytes = std::size_t{64} << 20;

// The largest EPROM there is to burn an image into: no image whose bytes
// are made whole from a load file is larger.
inline constexpr const chip::Chip& kLargestChip = chip::kChips[std::size(chip::kChips) - 1];

struct LoadedImage {
  loadfile::Format format = loadfile::Format::kBinary;
  std::string text;         // the file's bytes, whatever its format
  loadfile::LoadFile file;  // a load file's records
  loadfile::Address base = 0;
  // Bytes from the base up to the last one the file holds.
  std::int64_t length = 0;
};

// "0x8000", as messages show an address.
std::string AddressText(loadfile::Address address);

// "in.hex holds data from 0x8 to 0x11: 10 bytes from the base 0x8", of
// data from `lowest` up to `end`.
std::string DataSpan(const std::string& name, loadfile::Address lowest, loadfile::Address end,
                     loadfile::Address base);
// ", more than the 1048576 bytes of the largest EPROM, a 27C080".
std::string MoreThanLargestChip();

// The format that a file's name says its content is in, by its extension
// in any letter case (.bin .img .rom, .hex .ihx .ihex, .s19 .s28 .s37 .srec
// .mot); false for any other name.
bool FormatOfFileName(const std::string& name, loadfile::Format& format);

// A number as the options take it: decimal, or hex after "0x"; with
// `suffixes`, "K"/"KiB" and "M"/"MiB" multiply by 1024 and 1048576.
// False for anything else or a value above `max`.
bool ParseNumber(const std::string& text, bool suffixes, std::uint64_t max, std::uint64_t& value);

// The value of --base, or false after an error message; `given` tells
// whether there was one.
bool ParseBase(const std::string& text, bool& given, loadfile::Address& base);

// Sorts the bytes that `name` holds into `image`: a load file when all of it
// parses as one, with its base (the lowest address with data unless
// `base_given`); else binary. False after an error message: a file that
// begins as a load file and is none, unless it is a binary image with the
// signature; a load file with data below the base.
bool SortImage(const std::string& name, std::string text, bool base_given, loadfile::Address base,
               LoadedImage& image);

// True when `name` is a regular file and a load file whose image, from
// its lowest address, holds the signature where a binary image has it.
bool IsLoadFileImage(const std::string& name);

// A regular file whose bytes 59 to 66 hold the signature, or a load file
// whose image holds it there.
bool LooksLikeImage(const std::string& name);

// For a load file the block (bytes 59 to 1220 from the base) must lie in
// its data, all of it: else false after an error message that names the
// first byte missing.
bool CheckBlockCovered(const std::string& name, const LoadedImage& image);

// The image's bytes from `offset`: a load file's holes as `fill`, bytes past
// a binary's end as 0.
void ImageBytes(const LoadedImage& image, std::uint64_t offset, std::size_t size, std::uint8_t fill,
                std::uint8_t* out);

// The address width, in bytes, of a load file of `format` that reaches to
// `end`: what the addresses need, or more where `source` is a file of that
// format with wider addresses.
unsigned AddressBytesFor(loadfile::Format format, const LoadedImage& source, loadfile::Address end);

// The segments as a whole load file of `format`, in the ways of `source`:
// a load file's record length, line end, start address and header, or for
// a binary 16-byte records up to 64 KiB and 32 above.
std::string WriteLoadFile(loadfile::Format format, const std::vector<loadfile::Segment>& segments,
                          const LoadedImage& source);

// The image with `block` in place of its block, as a file of `format`. A
// load file of the image's own format keeps its records, and only those of
// the block's changed bytes change; any other format is written from the
// image's bytes, which `flat` holds with the block in place (a load file's
// from its base, holes as 0xFF).
std::string ImageWithBlock(loadfile::Format format, const LoadedImage& image,
                           const std::string& flat, const image::ConfigBlock& block);

// The file name extension for an image of `format`: ".img", ".hex", or
// ".s19", ".s28", ".s37" by the address width.
std::string ImageExtension(loadfile::Format format, const LoadedImage& image);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_LOAD_IMAGE_H_
