#include "toolcore/inputs.h"

#include <cerrno>
#include <cstdio>

#include "image/image_file.h"
#include "platform/file.h"
#include "platform/read_whole.h"
#include "textconfig/encoding.h"
#include "toolcore/load_image.h"
#include "toolcore/say.h"
#include "toolcore/texts.h"

namespace pergolt_tool {

namespace {

std::string NotAnImage(const std::string& name) {
  return name + " is not a " + image::kFirmwareName + " image: bytes " +
         std::to_string(image::kBlockOffset) + " to " +
         std::to_string(image::kBlockOffset + image::kSignatureSize - 1) + " do not hold \"" +
         image::kSignature + "\"";
}

// The block from a load file's data, which must cover it.
bool LoadFromLoadFile(const std::string& name, const LoadedImage& loaded, image::ConfigBlock& block,
                      std::int64_t* length) {
  if (length != nullptr) *length = loaded.length;
  if (!CheckBlockCovered(name, loaded)) return false;
  ImageBytes(loaded, image::kBlockOffset, image::kBlockSize, 0, block.bytes);
  if (std::memcmp(block.bytes, image::kSignature, image::kSignatureSize) != 0) {
    Error(NotAnImage(name));
    return false;
  }
  return true;
}

// The length and digest of the whole open file, read a chunk at a time;
// false when a read fails or the file is not the length it was at the lock.
bool StreamDigest(const image::ImageFile& file, ImageDigest& digest) {
  if (!platform::SeekTo(file.fd(), 0).ok()) return false;
  static char chunk[std::size_t{1} << 16];
  sha256::Hasher hasher;
  std::int64_t length = 0;
  for (;;) {
    std::size_t got = 0;
    if (!platform::ReadFully(file.fd(), chunk, sizeof chunk, got).ok()) return false;
    hasher.Update(chunk, got);
    length += static_cast<std::int64_t>(got);
    if (got < sizeof chunk) break;
  }
  digest = {length, hasher.Finish()};
  return length == file.size();
}

}  // namespace

std::string WithReason(const std::string& what, platform::Status status) {
  return what + ": " + platform::Describe(status);
}

std::string TooLarge(const std::string& name) {
  return name + " is larger than " + std::to_string(kMaxImageBytes >> 30) +
         " GiB, the most pergolt-tool takes for an image";
}

void WarnScratchLeft(const std::string& scratch) {
  if (scratch.empty()) return;
  Warning("cannot remove the scratch file " + scratch + "; remove it by hand");
}

void SayWaiting(const char* image) {
  std::fprintf(stderr, "pergolt-tool: waiting for another run on %s\n", image);
}

void SayWhenWaitingForImages() { image::SetImageLockWaitNotice(&SayWaiting); }

bool FindImage(const std::string& name) {
  if (platform::PathExists(name.c_str())) return true;
  Error(texts::kCannotFindImage + name);
  return false;
}

bool FindConfiguration(const std::string& name) {
  if (name == "-" || platform::PathExists(name.c_str())) return true;
  Error("cannot find configuration file " + name);
  return false;
}

// Looked at plainly, without the lock: the run that asks has ended.
std::string WhyNoImage(const std::string& name) {
  int fd = platform::kNoFile;
  if (platform::Status opened = platform::OpenForReading(name.c_str(), fd); !opened.ok()) {
    return WithReason(texts::kCannotReadImage + name, opened);
  }
  (void)platform::Close(fd);
  return NotAnImage(name);
}

bool ReadImage(const std::string& name, image::ConfigBlock& block, std::int64_t* length,
               const std::string& base, ImageFacts* facts, std::string* bytes,
               LoadedImage* loaded_out, ImageDigest* digest) {
  bool base_given = false;
  loadfile::Address base_address = 0;
  if (!ParseBase(base, base_given, base_address)) return false;
  if (!FindImage(name)) return false;
  // One opened file for the length, the signature and the block, taken
  // under its lock: what is shown is what one image held at one time, also
  // when a run that we waited for has just lengthened it.
  image::ImageFile file;
  if (platform::Status opened = file.Open(name.c_str()); !opened.ok()) {
    Error(WithReason(texts::kCannotReadImage + name, opened));
    return false;
  }
  if (file.size() < 0) {
    Error(texts::kCannotReadImage + name);
    return false;
  }
  if (file.size() > static_cast<std::int64_t>(kMaxImageBytes)) {
    Error(TooLarge(name));
    return false;
  }
  if (length != nullptr) *length = file.size();
  // What the file is comes from all of its content; a file larger than any
  // load file is binary, and only its block is read unless every byte is
  // wanted.
  LoadedImage loaded;
  const bool unread = file.size() > static_cast<std::int64_t>(kMaxLoadFileBytes) &&
                      bytes == nullptr && loaded_out == nullptr;
  std::string text;
  if (!unread) {
    if (platform::Status read = platform::ReadWholeDescriptor(file.fd(), kMaxImageBytes, text);
        !read.ok()) {
      Error(read.error() == EFBIG ? TooLarge(name)
                                  : WithReason(texts::kCannotReadImage + name, read));
      return false;
    }
  }
  if (!SortImage(name, std::move(text), base_given, base_address, loaded)) return false;
  if (facts != nullptr) *facts = {loaded.format, loaded.base};
  if (loaded.format != loadfile::Format::kBinary) {
    if (!LoadFromLoadFile(name, loaded, block, length)) return false;
    if (bytes != nullptr || digest != nullptr) {
      // Its addresses may lie far apart; no EPROM's image is that large.
      if (static_cast<std::uint64_t>(loaded.length) > kLargestChip.bytes) {
        Error(DataSpan(name, loaded.file.lowest, loaded.file.end, loaded.base) +
              MoreThanLargestChip());
        return false;
      }
      std::string whole(static_cast<std::size_t>(loaded.length), '\0');
      ImageBytes(loaded, 0, whole.size(), 0xFF, reinterpret_cast<std::uint8_t*>(whole.data()));
      if (digest != nullptr) *digest = {loaded.length, sha256::Of(whole.data(), whole.size())};
      if (bytes != nullptr) *bytes = std::move(whole);
    }
    if (loaded_out != nullptr) *loaded_out = std::move(loaded);
    return true;
  }
  if (image::CheckImageSignature(file) != 0) {
    Error(NotAnImage(name));
    return false;
  }
  bool whole = file.size() == static_cast<std::int64_t>(loaded.text.size());
  if (image::LoadConfigBlock(file, block) != 0 || (bytes != nullptr && !whole) ||
      (digest != nullptr && !(unread ? StreamDigest(file, *digest) : whole))) {
    Error(texts::kCannotReadImage + name);
    return false;
  }
  if (digest != nullptr && !unread) {
    *digest = {file.size(), sha256::Of(loaded.text.data(), loaded.text.size())};
  }
  if (loaded_out != nullptr) {
    if (bytes != nullptr) *bytes = loaded.text;
    *loaded_out = std::move(loaded);
  } else if (bytes != nullptr) {
    *bytes = std::move(loaded.text);
  }
  return true;
}

std::string ShownName(const std::string& name) {
  return name == "-" ? std::string("standard input") : name;
}

bool ReadConfiguration(const std::string& name, Configuration& config) {
  config.name = name;
  if (!FindConfiguration(name)) return false;
  platform::Status read = name == "-"
                              ? platform::ReadStandardInput(kMaxConfigBytes, config.bytes)
                              : platform::ReadWhole(name.c_str(), kMaxConfigBytes, config.bytes);
  if (read.ok()) return true;
  std::string shown = ShownName(name);
  if (read.error() == EFBIG) {
    Error("configuration file " + shown + " is larger than " +
          std::to_string(kMaxConfigBytes >> 20) + " MiB; nothing done");
  } else {
    Error(WithReason("cannot read configuration file " + shown, read));
  }
  return false;
}

bool RefuseUtf16(const Configuration& config) {
  // A UTF-8 mark is passed over by the reader; UTF-16 it cannot read.
  const auto* bytes = reinterpret_cast<const unsigned char*>(config.bytes.data());
  if (textconfig::EncodingOf(bytes, config.bytes.size()) != textconfig::Encoding::kUtf16) {
    return false;
  }
  Error("configuration file " + ShownName(config.name) +
        " is UTF-16: save it as plain text; nothing done");
  return true;
}

void WarnIfShort(const std::string& image, std::int64_t length) {
  auto end = static_cast<std::int64_t>(image::kBlockEnd);
  if (length >= end) return;
  Warning(image + " is " + std::to_string(length) + " bytes long, shorter than the block: " +
          "pergolt will lengthen it to " + std::to_string(end) + " bytes");
}

}  // namespace pergolt_tool
