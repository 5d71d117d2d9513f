#include "image/image_file.h"

#include <cstring>

#include "platform/file.h"

namespace {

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

// Best effort: the write already failed, so each step may fail as well.
void Restore(int fd, const Original& original) {
  if (platform::SeekTo(fd, kBlockOffset)) {
    platform::WriteFully(fd, original.block, original.block_length);
  }
  if (original.size < static_cast<std::int64_t>(kBlockEnd)) {
    platform::SetFileSize(fd, static_cast<std::uint64_t>(original.size));
  }
  platform::Flush(fd);
}

}  // namespace

int CheckImageSignature(const char* name) {
  int fd = platform::OpenForReading(name);
  if (fd == platform::kNoFile) return -1;
  char signature[kSignatureSize];
  std::ptrdiff_t got = -1;
  if (platform::SeekTo(fd, kBlockOffset)) got = platform::ReadFully(fd, signature, kSignatureSize);
  platform::Close(fd);
  bool match = got == static_cast<std::ptrdiff_t>(kSignatureSize) &&
               std::memcmp(signature, kSignature, kSignatureSize) == 0;
  return match ? 0 : 1;
}

int LoadConfigBlock(const char* name, ConfigBlock& block) {
  int fd = platform::OpenForReading(name);
  if (fd == platform::kNoFile) return -1;
  std::ptrdiff_t got = -1;
  if (platform::SeekTo(fd, kBlockOffset)) got = platform::ReadFully(fd, block.bytes, kBlockSize);
  platform::Close(fd);
  if (got < 0) return -1;
  std::memset(block.bytes + got, 0, kBlockSize - static_cast<std::size_t>(got));
  return 0;
}

int LoadConfigBlock(const char* name) { return LoadConfigBlock(name, TheConfigBlock()); }

int StoreConfigBlock(const char* name, const ConfigBlock& block) {
  int fd = platform::OpenForUpdate(name);
  if (fd == platform::kNoFile) return -1;
  Original original;
  if (!ReadOriginal(fd, original)) {
    platform::Close(fd);
    return -1;
  }
  // Growing a short image first means that a file-size limit or a full disk
  // stops us before any byte of the image has changed.
  bool ok = true;
  bool touched = false;
  if (original.size < static_cast<std::int64_t>(kBlockEnd)) {
    ok = platform::SetFileSize(fd, kBlockEnd);
    touched = ok;
  }
  if (ok) {
    touched = true;
    ok = platform::SeekTo(fd, kBlockOffset) && platform::WriteFully(fd, block.bytes, kBlockSize) &&
         platform::Flush(fd);
  }
  if (!ok && touched) Restore(fd, original);
  if (!platform::Close(fd)) ok = false;
  return ok ? 0 : -1;
}

int StoreConfigBlock(const char* name) { return StoreConfigBlock(name, TheConfigBlock()); }
