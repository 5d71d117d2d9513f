#include "textconfig/snapshot.h"

#include <sys/stat.h>

#include <cstdint>

#include "platform/file.h"
#include "textconfig/snapshot_memory.h"

namespace textconfig {

Snapshot::~Snapshot() { FreeSnapshot(bytes_, capacity_); }

Snapshot::Taken Snapshot::Take(const char* name, std::size_t limit) {
  name_ = name;
  int fd = platform::kNoFile;
  if (!platform::OpenAnyForReading(name, fd).ok()) return taken_ = Taken::kUnreadable;
  taken_ = TakeOpened(fd, limit);
  // Nothing was written, so a failing close loses nothing.
  (void)platform::Close(fd);
  return taken_;
}

Snapshot::Taken Snapshot::TakeOpened(int fd, std::size_t limit) {
  struct stat st;
  if (fstat(fd, &st) != 0) return Taken::kReadFailed;
  if (S_ISDIR(st.st_mode)) return Taken::kUnreadable;
  const bool regular = S_ISREG(st.st_mode);
  const auto file_size = static_cast<std::uint64_t>(st.st_size);
  if (regular && file_size > limit) {
    unsigned char head[kUtf8BomSize];
    std::size_t got = 0;
    if (!platform::ReadFully(fd, head, sizeof head, got).ok()) return Taken::kReadFailed;
    encoding_ = EncodingOf(head, got);
    return Taken::kByName;
  }
  // One byte more than expected shows a file that is longer than it said,
  // or a pipe that goes on past the limit.
  const std::size_t capacity = (regular ? static_cast<std::size_t>(file_size) : limit) + 1;
  bytes_ = AllocateSnapshot(capacity, regular);
  if (bytes_ == nullptr) return Taken::kReadFailed;
  capacity_ = capacity;
  if (!platform::ReadFully(fd, bytes_, capacity, size_).ok()) return Taken::kReadFailed;
  encoding_ = EncodingOf(bytes_, size_);
  if (size_ < capacity) return Taken::kBytes;
  if (!regular) return Taken::kTooLarge;
  // A regular file that grew while it was read (or one, as in /proc, that
  // tells no size) is read by name, as a large one is.
  return Taken::kByName;
}

Source Snapshot::source() const {
  if (taken_ == Taken::kByName) return Source::File(name_);
  return Source::Memory(bytes_, size_);
}

}  // namespace textconfig
