// The files that pergolt-tool's commands read: an image, checked and loaded
// with the system's reason for any failure, and a configuration read once,
// whole, so that every lookup of a run sees the same bytes.
#ifndef PERGOLT_TOOLCORE_INPUTS_H_
#define PERGOLT_TOOLCORE_INPUTS_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/config_block.h"
#include "loadfile/load_file.h"
#include "platform/status.h"
#include "sha256/sha256.h"
#include "toolcore/load_image.h"

namespace pergolt_tool {

// Larger configurations are refused: no real one comes near, and an
// endless input must end somewhere.
inline constexpr std::size_t kMaxConfigBytes = std::size_t{64} << 20;

struct Configuration {
  std::string name;   // as given; "-" is standard input
  std::string bytes;  // the whole file
};

// False after "cannot find image NAME" or "cannot find configuration file
// NAME" when no entry of that name exists; "-" is standard input, always
// there.
bool FindImage(const std::string& name);
bool FindConfiguration(const std::string& name);

// Why the signature check refuses an image that exists: the system's reason
// it cannot be read, or else that it holds no signature.
std::string WhyNoImage(const std::string& name);

// What a read found an image to be, beside its block.
struct ImageFacts {
  loadfile::Format format = loadfile::Format::kBinary;
  loadfile::Address base = 0;  // a load file's address of the image's byte 0
};

// The length and SHA-256 of the bytes that ReadImage's `bytes` would hold,
// for a caller that needs no more: a large binary image is then streamed
// through the hash, never held.
struct ImageDigest {
  std::int64_t length = 0;
  sha256::Digest sha = {};
};

// Checks the signature and loads the block, from a binary image or from a
// load file (Intel HEX, S-records) whose data covers the block; false after
// an error message. Only a regular file is an image: anything else is
// refused at once, as an unreadable image. A wait for another run on the
// image is told on the error stream. `length` receives the image's length in bytes (a load
// file's from its base); `base` is --base as given, empty for the load
// file's lowest address. `bytes`, when given, receives the whole image as
// the same reading saw it: a load file's from its base, holes as 0xFF;
// `loaded`, when given, the file as read, with a load file's records;
// `digest`, when given, the length and SHA-256 of what `bytes` would hold.
bool ReadImage(const std::string& name, image::ConfigBlock& block, std::int64_t* length = nullptr,
               const std::string& base = {}, ImageFacts* facts = nullptr,
               std::string* bytes = nullptr, LoadedImage* loaded = nullptr,
               ImageDigest* digest = nullptr);

// A configuration's name as messages give it: "standard input" for "-".
std::string ShownName(const std::string& name);

// Reads CONFIG whole from any kind of file; "-" reads standard input.
// False after an error message: CONFIG does not exist (pergolt demands
// that it does), cannot be read (with the system's reason), or is larger
// than kMaxConfigBytes.
bool ReadConfiguration(const std::string& name, Configuration& config);

// True after an error message when the configuration is UTF-16, which
// pergolt refuses, for the commands that would run it as pergolt does.
bool RefuseUtf16(const Configuration& config);

// Warns when the image ends before the block does, which pergolt's store
// lengthens; `length` as the image has it now.
void WarnIfShort(const std::string& image, std::int64_t length);

// The one message for an image larger than kMaxImageBytes, which every
// command refuses.
std::string TooLarge(const std::string& name);

// Warns that the scratch file `scratch` could not be removed, when it is
// not "": it holds a whole copy, perhaps with the password.
void WarnScratchLeft(const std::string& scratch);

// "WHAT: the reason" for a failed operation of the platform layer.
std::string WithReason(const std::string& what, platform::Status status);

// From now on, a wait of more than a moment for another run's lock on an
// image is told on the error stream, once a wait: set once for the whole
// program.
void SayWhenWaitingForImages();

// Told once that a run waits for another run on the same image.
void SayWaiting(const char* image);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_INPUTS_H_
