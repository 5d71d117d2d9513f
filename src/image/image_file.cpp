#include "image/image_file.h"

#include <cstring>

#include "platform/output_file.h"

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
  if (!platform::FileSize(fd, original.size).ok()) return false;
  if (original.size <= static_cast<std::int64_t>(kBlockOffset)) return true;
  return platform::SeekTo(fd, kBlockOffset).ok() &&
         platform::ReadFully(fd, original.block, kBlockSize, original.block_length).ok();
}

// Best effort: the write already failed, so each step may fail as well. A
// write that failed part way wrote a front of the block, which the old bytes
// cover again; what it added to a short image is cut off.
void Restore(int fd, const Original& original) {
  if (platform::SeekTo(fd, kBlockOffset).ok()) {
    (void)platform::WriteFully(fd, original.block, original.block_length);
  }
  if (original.size < static_cast<std::int64_t>(kBlockEnd)) {
    (void)platform::SetFileSize(fd, static_cast<std::uint64_t>(original.size));
  }
  (void)platform::Flush(fd);
}

// Opens `name` for update only if it still is the file that was checked, with
// the length it had then; anything else was put there or changed by someone
// else during the run, and is never written.
int OpenCheckedForUpdate(const char* name, const ImageFile& image, Original& original) {
  if (!image.identified()) return platform::kNoFile;
  int fd = platform::kNoFile;
  if (!platform::OpenForUpdate(name, fd).ok()) return platform::kNoFile;
  platform::FileId id;
  if (!platform::Identify(fd, id).ok() || id != image.id() || !ReadOriginal(fd, original) ||
      original.size != image.size()) {
    (void)platform::Close(fd);
    return platform::kNoFile;
  }
  return fd;
}

}  // namespace

platform::Status ImageFile::Open(const char* name) {
  Close();
  if (platform::Status s = platform::OpenForReading(name, fd_); !s.ok()) return s;
  // Without locks on this file system the run goes on as it did before them.
  (void)platform::LockExclusive(fd_, name, g_lock_wait_notice);
  // Taken once the lock is ours: a run we waited for may have lengthened it.
  identified_ = platform::Identify(fd_, id_).ok();
  if (!platform::FileSize(fd_, size_).ok()) size_ = -1;
  return platform::Status();
}

void ImageFile::Close() {
  if (fd_ != platform::kNoFile) (void)platform::Close(fd_);
  fd_ = platform::kNoFile;
  identified_ = false;
  size_ = -1;
}

void SetImageLockWaitNotice(platform::LockWaitNotice notice) { g_lock_wait_notice = notice; }

int CheckImageSignature(const ImageFile& image) {
  char signature[kSignatureSize];
  std::size_t got = 0;
  bool read = platform::SeekTo(image.fd(), kBlockOffset).ok() &&
              platform::ReadFully(image.fd(), signature, kSignatureSize, got).ok();
  bool match =
      read && got == kSignatureSize && std::memcmp(signature, kSignature, kSignatureSize) == 0;
  return match ? 0 : 1;
}

int LoadConfigBlock(const ImageFile& image, ConfigBlock& block) {
  std::size_t got = 0;
  if (!platform::SeekTo(image.fd(), kBlockOffset).ok() ||
      !platform::ReadFully(image.fd(), block.bytes, kBlockSize, got).ok()) {
    return -1;
  }
  std::memset(block.bytes + got, 0, kBlockSize - got);
  return 0;
}

int StoreConfigBlock(const char* name, const ImageFile& image, const ConfigBlock& block) {
  Original original;
  int fd = OpenCheckedForUpdate(name, image, original);
  if (fd == platform::kNoFile) return -1;
  // One write of the whole block, which lengthens a short image itself: a
  // kill can then leave a mix of old and new only within that one call.
  bool ok = platform::SeekTo(fd, kBlockOffset).ok() &&
            platform::WriteFully(fd, block.bytes, kBlockSize).ok() && platform::Flush(fd).ok();
  if (!ok) Restore(fd, original);
  // Once synced the new bytes are in the image whatever the close says;
  // reporting a failure then would break the promise that a failed run
  // leaves the image as it was.
  (void)platform::Close(fd);
  return ok ? 0 : -1;
}

bool CarriesSignature(const char* name) {
  // Asked by name first: even an opening that does not wait would let a
  // FIFO's writer go on, and what it writes would be lost with our close.
  if (platform::KindOf(name) != platform::EntryKind::kRegular) return false;
  int fd = platform::kNoFile;
  if (!platform::OpenForReading(name, fd).ok()) return false;
  char signature[kSignatureSize];
  std::size_t got = 0;
  bool read = platform::SeekTo(fd, kBlockOffset).ok() &&
              platform::ReadFully(fd, signature, kSignatureSize, got).ok();
  (void)platform::Close(fd);
  return read && got == kSignatureSize && std::memcmp(signature, kSignature, kSignatureSize) == 0;
}

}  // namespace image
