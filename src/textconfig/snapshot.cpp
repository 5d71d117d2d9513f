#include "textconfig/snapshot.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>

#include "platform/file.h"

namespace textconfig {

Snapshot::~Snapshot() { std::free(bytes_); }

Snapshot::Taken Snapshot::Take(const char* name, std::size_t limit) {
  name_ = name;
  int fd = platform::OpenForReadingUnchecked(name);
  if (fd == platform::kNoFile) return taken_ = Taken::kUnreadable;
  taken_ = TakeOpened(fd, limit);
  // Nothing was written, so a failing close loses nothing.
  platform::Close(fd);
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
    std::ptrdiff_t got = platform::ReadFully(fd, head, sizeof head);
    if (got < 0) return Taken::kReadFailed;
    encoding_ = EncodingOf(head, static_cast<std::size_t>(got));
    return Taken::kByName;
  }
  // One byte more than expected shows a file that is longer than it said,
  // or a pipe that goes on past the limit.
  const std::size_t capacity = (regular ? static_cast<std::size_t>(file_size) : limit) + 1;
  bytes_ = static_cast<unsigned char*>(std::malloc(capacity));
  if (bytes_ == nullptr) return Taken::kReadFailed;
  std::ptrdiff_t got = platform::ReadFully(fd, bytes_, capacity);
  if (got < 0) return Taken::kReadFailed;
  size_ = static_cast<std::size_t>(got);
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
