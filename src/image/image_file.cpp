#include "image/image_file.h"

#include <cstring>

namespace image {
namespace {

platform::LockWaitNotice g_lock_wait_notice = nullptr;

// The image as it stood before a store, so that a failed write can be undone.
struct Original {
  std::int64_t size = -1;
  std::uint8_t block[kBlockSize];
  std::size_t block_length = 0;
};

bool ReadOriginal(int fd, Original& original) {
  original.size = platform::FileSize(fd);
  if (original.size < 0) return false;
  if (original.size <= static_cast<std::int64_t>(kBlockOffset)) return true;
  if (!platform::SeekTo(fd, kBlockOffset)) return false;
  auto got = platform::ReadFully(fd, original.block, kBlockSize);
  if (got < 0) return false;
  original.block_length = static_cast<std::size_t>(got);
  return true;
}

// Best effort: the write already failed, so each step may fail as well. A
// write that failed part way wrote a front of the block, which the old bytes
// cover again; what it added to a short image is cut off.
void Restore(int fd, const Original& original) {
  if (platform::SeekTo(fd, kBlockOffset)) {
    platform::WriteFully(fd, original.block, original.block_length);
  }
  if (original.size < static_cast<std::int64_t>(kBlockEnd)) {
    platform::SetFileSize(fd, static_cast<std::uint64_t>(original.size));
  }
  platform::Flush(fd);
}

// Opens `name` for update only if it still is the file that was checked, with
// the length it had then; anything else was put there or changed by someone
// else during the run, and is never written.
int OpenCheckedForUpdate(const char* name, const ImageFile& image, Original& original) {
  if (!image.identified()) return platform::kNoFile;
  int fd = platform::OpenForUpdate(name);
  if (fd == platform::kNoFile) return fd;
  platform::FileId id;
  if (!platform::Identify(fd, id) || id != image.id() || !ReadOriginal(fd, original) ||
      original.size != image.size()) {
    platform::Close(fd);
    return platform::kNoFile;
  }
  return fd;
}

}  // namespace

bool ImageFile::Open(const char* name) {
  Close();
  fd_ = platform::OpenForReading(name);
  if (fd_ == platform::kNoFile) return false;
  platform::LockExclusive(fd_, name, g_lock_wait_notice);
  // Taken once the lock is ours: a run we waited for may have lengthened it.
  identified_ = platform::Identify(fd_, id_);
  size_ = platform::FileSize(fd_);
  return true;
}

void ImageFile::Close() {
  if (fd_ != platform::kNoFile) platform::Close(fd_);
  fd_ = platform::kNoFile;
  identified_ = false;
  size_ = -1;
}

void SetImageLockWaitNotice(platform::LockWaitNotice notice) { g_lock_wait_notice = notice; }

int CheckImageSignature(const ImageFile& image) {
  char signature[kSignatureSize];
  std::ptrdiff_t got = -1;
  if (platform::SeekTo(image.fd(), kBlockOffset)) {
    got = platform::ReadFully(image.fd(), signature, kSignatureSize);
  }
  bool match = got == static_cast<std::ptrdiff_t>(kSignatureSize) &&
               std::memcmp(signature, kSignature, kSignatureSize) == 0;
  return match ? 0 : 1;
}

int LoadConfigBlock(const ImageFile& image, ConfigBlock& block) {
  std::ptrdiff_t got = -1;
  if (platform::SeekTo(image.fd(), kBlockOffset)) {
    got = platform::ReadFully(image.fd(), block.bytes, kBlockSize);
  }
  if (got < 0) return -1;
  std::memset(block.bytes + got, 0, kBlockSize - static_cast<std::size_t>(got));
  return 0;
}

int StoreConfigBlock(const char* name, const ImageFile& image, const ConfigBlock& block) {
  Original original;
  int fd = OpenCheckedForUpdate(name, image, original);
  if (fd == platform::kNoFile) return -1;
  // One write of the whole block, which lengthens a short image itself: a
  // kill can then leave a mix of old and new only within that one call.
  bool ok = platform::SeekTo(fd, kBlockOffset) &&
            platform::WriteFully(fd, block.bytes, kBlockSize) && platform::Flush(fd);
  if (!ok) Restore(fd, original);
  // Once synced the new bytes are in the image whatever the close says;
  // reporting a failure then would break the promise that a failed run
  // leaves the image as it was.
  platform::Close(fd);
  return ok ? 0 : -1;
}

int CheckImageSignature(const char* name) {
  ImageFile image;
  if (!image.Open(name)) return -1;
  return CheckImageSignature(image);
}

int LoadConfigBlock(const char* name, ConfigBlock& block) {
  ImageFile image;
  if (!image.Open(name)) return -1;
  return LoadConfigBlock(image, block);
}

int LoadConfigBlock(const char* name) { return LoadConfigBlock(name, TheConfigBlock()); }

int StoreConfigBlock(const char* name, const ConfigBlock& block) {
  ImageFile image;
  if (!image.Open(name)) return -1;
  return StoreConfigBlock(name, image, block);
}

int StoreConfigBlock(const char* name) { return StoreConfigBlock(name, TheConfigBlock()); }

}  // namespace image
