#include "toolcore/apply_load_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "image/image_file.h"
#include "platform/file.h"
#include "platform/output_file.h"
#include "platform/read_whole.h"
#include "store/new_image.h"
#include "store/steps.h"
#include "toolcore/inputs.h"
#include "toolcore/say.h"
#include "toolcore/texts.h"

namespace pergolt_tool {
namespace {

// Each run that renamed its new file over the name while we waited makes
// us open the name once more; a name still being replaced after this many
// is told apart from a file that holds no image.
constexpr int kOpenAttempts = 64;

// True when `name` still leads to the open file, with the length it had when
// the lock was taken.
bool StillNamed(const std::string& name, const image::ImageFile& file) {
  int fd = platform::kNoFile;
  if (!platform::OpenForReading(name.c_str(), fd).ok()) return false;
  platform::FileId id;
  std::int64_t size = -1;
  bool same = (!file.identified() || (platform::Identify(fd, id).ok() && id == file.id())) &&
              platform::FileSize(fd, size).ok() && size == file.size();
  (void)platform::Close(fd);
  return same;
}

// Opens the file that `name` leads to and takes its lock. The lock of a run
// that renamed its new file over it was on the old file: then the name is
// followed and opened again.
int OpenCurrent(const std::string& name, std::string& target, image::ImageFile& file) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    char resolved[platform::kMaxPathName], now[platform::kMaxPathName];
    if (!platform::ResolveLinks(name.c_str(), resolved) || !file.Open(resolved).ok()) {
      return store::kSignatureMismatch;
    }
    target = resolved;
    if (StillNamed(target, file) && platform::ResolveLinks(name.c_str(), now) && target == now) {
      return store::kSuccess;
    }
    file.Close();
  }
  return store::kImageKeptReplaced;
}

}  // namespace

bool TakenAsLoadFile(const std::string& name) {
  // Only a regular file is read to look: a FIFO would wait for its writer.
  if (platform::KindOf(name.c_str()) != platform::EntryKind::kRegular) return false;
  // Nor one larger than any load file: that is binary.
  std::error_code error;
  if (std::filesystem::file_size(name, error) > kMaxLoadFileBytes || error) return false;
  std::string text;
  if (!platform::ReadWhole(name.c_str(), kMaxLoadFileBytes, text).ok()) return false;
  loadfile::LoadFile file;
  loadfile::Detection detection = loadfile::Detect(text, file);
  if (detection.format != loadfile::Format::kBinary) return true;
  bool signed_binary =
      text.size() >= image::kBlockOffset + image::kSignatureSize &&
      text.compare(image::kBlockOffset, image::kSignatureSize, image::kSignature) == 0;
  return detection.looked_like != loadfile::Format::kBinary && !signed_binary;
}

int LoadFileImage::Check() {
  bool base_given = false;
  loadfile::Address address = 0;
  if (!ParseBase(base_, base_given, address)) return store::kImageNotRead;
  if (int opened = OpenCurrent(name_, target_, file_); opened != store::kSuccess) return opened;
  std::string text;
  if (platform::Status read = platform::ReadWholeDescriptor(file_.fd(), kMaxImageBytes, text);
      !read.ok()) {
    if (read.error() == EFBIG) return store::kImageTooLarge;
    Error(texts::kCannotReadImage + name_);
    return store::kImageNotRead;
  }
  if (!SortImage(name_, std::move(text), base_given, address, loaded_)) {
    return store::kImageNotRead;
  }
  if (loaded_.format == loadfile::Format::kBinary) {
    Error(name_ + " was replaced by a binary image while this run waited for it; run again");
    return store::kImageNotRead;
  }
  if (!CheckBlockCovered(name_, loaded_)) return store::kImageNotRead;
  ImageBytes(loaded_, image::kBlockOffset, image::kBlockSize, 0, block_.bytes);
  if (std::memcmp(block_.bytes, image::kSignature, image::kSignatureSize) != 0) {
    return store::kSignatureMismatch;
  }
  return store::kSuccess;
}

bool LoadFileImage::Load(image::ConfigBlock& block) {
  block = block_;
  return true;
}

bool LoadFileImage::Store(const image::ConfigBlock& block) {
  std::string rewritten =
      loadfile::Rewrite(loaded_.text, loaded_.file, loaded_.base + image::kBlockOffset, block.bytes,
                        image::kBlockSize);
  if (rewritten == loaded_.text) return true;
  if (!StillNamed(target_, file_)) return false;
  std::uint64_t links = 1;
  if (!platform::LinkCount(file_.fd(), links).ok()) return false;
  if (links > 1) return StoreInPlace(rewritten);
  // The new file takes the old one's place and its permissions.
  store::NewImage out(target_);
  (void)out.Write(rewritten, file_.fd());
  // Where an open file cannot be replaced, the lock goes just before the
  // rename; a run that takes it then finds the name on another file, and
  // opens the image again or, past its read, writes nothing.
  if (!platform::ReplacesOpenFiles()) file_.Close();
  platform::Status status = out.Commit(true);
  WarnScratchLeft(out.scratch_left());
  return status.ok();
}

// The records that changed keep their length, so the text keeps its own:
// the span from the first changed byte to the last goes in with one write,
// as a binary image's block does, and the old span goes back if it fails.
bool LoadFileImage::StoreInPlace(const std::string& rewritten) {
  const std::string& old = loaded_.text;
  if (rewritten.size() != old.size()) return false;
  std::size_t first = 0, last = old.size();
  while (first < old.size() && old[first] == rewritten[first]) ++first;
  while (last > first && old[last - 1] == rewritten[last - 1]) --last;
  int fd = platform::kNoFile;
  if (!platform::OpenForUpdate(target_.c_str(), fd).ok()) return false;
  platform::FileId id;
  std::int64_t size = -1;
  bool same = platform::Identify(fd, id).ok() && id == file_.id() &&
              platform::FileSize(fd, size).ok() && size == file_.size();
  bool ok = same && platform::SeekTo(fd, first).ok() &&
            platform::WriteFully(fd, rewritten.data() + first, last - first).ok() &&
            platform::Flush(fd).ok();
  if (same && !ok) {
    if (platform::SeekTo(fd, first).ok()) {
      (void)platform::WriteFully(fd, old.data() + first, last - first);
    }
    (void)platform::SetFileSize(fd, old.size());
    (void)platform::Flush(fd);
  }
  (void)platform::Close(fd);
  return ok;
}

}  // namespace pergolt_tool
