#include "toolcore/chip_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file.h"
#include "platform/lock.h"
#include "platform/output_file.h"
#include "platform/read_whole.h"
#include "toolcore/chip_report.h"
#include "toolcore/inputs.h"
#include "toolcore/load_image.h"
#include "toolcore/say.h"

namespace pergolt_tool {
namespace {

namespace fs = std::filesystem;

// Names are UTF-8 on every system, Windows' command line included.
fs::path PathOf(const std::string& name) {
  return fs::path(std::u8string(name.begin(), name.end()));
}

std::string NameOf(const fs::path& path) {
  std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

// The regular files in the folder, by name.
bool FilesIn(const std::string& folder, std::vector<std::string>& files) {
  std::error_code error;
  for (fs::directory_iterator it(PathOf(folder), error), end; !error && it != end;
       it.increment(error)) {
    std::error_code kind;
    if (!it->is_regular_file(kind)) continue;
    // The folder as the user wrote it, and a slash, which every system takes.
    const char last = folder.back();
    files.push_back(folder + (last == '/' || last == '\\' ? "" : "/") +
                    NameOf(it->path().filename()));
  }
  if (error) {
    Error("cannot read the folder " + folder + ": " + error.message());
    return false;
  }
  std::sort(files.begin(), files.end());
  return true;
}

enum class Read { kRead, kFolder, kFailed };

// As ReadChipBytes; kFolder, without a word, for a folder when `folders`.
Read ReadFile(const std::string& name, const std::string& base, bool folders, ChipImage& image,
              LoadedImage& loaded) {
  bool base_given = false;
  loadfile::Address base_address = 0;
  if (!ParseBase(base, base_given, base_address)) return Read::kFailed;
  int fd = platform::kNoFile;
  std::string text;
  platform::Status status = platform::OpenForReading(name.c_str(), fd);
  if (status.ok()) {
    // Without locks on this file system the read goes on as the others do.
    (void)platform::LockExclusive(fd, name.c_str(), &SayWaiting);
    // Refused before a byte is read: the limit is never held in memory.
    std::int64_t size = 0;
    status = platform::FileSize(fd, size).ok() && size > static_cast<std::int64_t>(kMaxImageBytes)
                 ? platform::Status(EFBIG)
                 : platform::ReadWholeDescriptor(fd, kMaxImageBytes, text);
    (void)platform::Close(fd);  // what was read is whole
  }
  if (!status.ok()) {
    // Systems refuse to open a folder in words of their own.
    if (folders && platform::KindOf(name.c_str()) == platform::EntryKind::kDirectory) {
      return Read::kFolder;
    }
    // An image is named so in the message; a read-back need not be one.
    const std::string what = image.must_be_image ? "image " : "";
    Error(status.error() == ENOENT  ? "cannot find " + what + name
          : status.error() == EFBIG ? TooLarge(name)
                                    : WithReason("cannot read " + what + name, status));
    return Read::kFailed;
  }
  if (!SortImage(name, std::move(text), base_given, base_address, loaded)) return Read::kFailed;
  image.bytes = BytesFromBase(loaded);
  image.block = image::ConfigBlock();
  for (std::size_t i = 0; i < image::kBlockSize && image::kBlockOffset + i < image.bytes.size();
       ++i) {
    image.block.bytes[i] = static_cast<std::uint8_t>(image.bytes[image::kBlockOffset + i]);
  }
  return Read::kRead;
}

bool IsImage(const ChipImage& image, const LoadedImage& loaded) {
  const bool covered =
      loaded.format == loadfile::Format::kBinary ||
      loadfile::Covers(loaded.file, loaded.base + image::kBlockOffset, image::kBlockSize, nullptr);
  return covered && std::memcmp(image.block.bytes, image::kSignature, image::kSignatureSize) == 0;
}

// Why a file named as an image is none.
void SayNoImage(const ChipImage& image, const LoadedImage& loaded) {
  if (loaded.format != loadfile::Format::kBinary && !CheckBlockCovered(image.name, loaded)) return;
  Error(WhyNoImage(image.name));
}

bool ImagesInFolder(const std::string& folder, const std::string& base,
                    const std::function<bool(const ChipImage&)>& take) {
  std::vector<std::string> files;
  if (!FilesIn(folder, files)) return false;
  bool any = false;
  for (const std::string& file : files) {
    ChipImage image;
    image.name = file;
    image.folder = &folder;
    image.must_be_image = true;
    LoadedImage loaded;
    if (ReadFile(file, base, false, image, loaded) != Read::kRead) return false;
    if (!IsImage(image, loaded)) continue;
    any = true;
    if (!take(image)) return false;
  }
  if (!any) Error("the folder " + folder + " holds no image");
  return any;
}

}  // namespace

bool ReadChipBytes(const std::string& name, const std::string& base, ChipImage& image) {
  image.name = name;
  LoadedImage loaded;
  return ReadFile(name, base, false, image, loaded) == Read::kRead;
}

bool ForEachImage(const std::vector<std::string>& names, const std::string& base,
                  const std::function<bool(const ChipImage&)>& take) {
  for (const std::string& name : names) {
    ChipImage image;
    image.name = name;
    image.must_be_image = true;
    LoadedImage loaded;
    Read read = ReadFile(name, base, true, image, loaded);
    if (read == Read::kFailed) return false;
    if (read == Read::kFolder) {
      if (!ImagesInFolder(name, base, take)) return false;
      continue;
    }
    if (!IsImage(image, loaded)) {
      SayNoImage(image, loaded);
      return false;
    }
    if (!take(image)) return false;
  }
  return true;
}

}  // namespace pergolt_tool
