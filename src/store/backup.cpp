#include "store/backup.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/file.h"
#include "platform/output_file.h"

namespace store {
namespace {

constexpr std::size_t kCopyChunk = std::size_t{1} << 16;

// Streams the image, through the run's own descriptor, into `copy`: only
// what the checked file holds.
platform::Status CopyImage(const image::ImageFile& image, platform::NewFile& copy) {
  if (platform::Status s = platform::SeekTo(image.fd(), 0); !s.ok()) return s;
  static char chunk[kCopyChunk];
  std::int64_t copied = 0;
  for (;;) {
    std::size_t got = 0;
    if (platform::Status s = platform::ReadFully(image.fd(), chunk, sizeof chunk, got); !s.ok()) {
      return s;
    }
    if (platform::Status s = copy.Write(chunk, got); !s.ok()) return s;
    copied += static_cast<std::int64_t>(got);
    if (got < sizeof chunk) break;
  }
  // A file that ended early or grew after the lock was taken changed under
  // someone who ignores it: a copy of it would not be the image as checked.
  return copied == image.size() ? platform::Status() : platform::Status(EIO);
}

}  // namespace

std::string BackupName(const std::string& image) { return image + ".bak"; }

platform::Status Backup::Take(const image::ImageFile& file) {
  platform::NewFile copy;
  platform::Status status = copy.Create(name_.c_str());
  if (status.ok()) status = CopyImage(file, copy);
  if (status.ok()) status = copy.Commit(false);
  if (!status.ok()) copy.Abandon();
  scratch_left_ = copy.scratch_left();
  made_ = status.ok();
  return status;
}

Backup::Kept Backup::Settle(bool succeeded) {
  if (!made_) return Kept::kNone;
  if (succeeded) return Kept::kKept;
  if (SameContents(image_, name_) && platform::RemoveFile(name_.c_str()).ok()) {
    return Kept::kRemoved;
  }
  return Kept::kKeptImageChanged;
}

bool SameContents(const std::string& a, const std::string& b) {
  int fa = platform::kNoFile, fb = platform::kNoFile;
  bool same =
      platform::OpenForReading(a.c_str(), fa).ok() && platform::OpenForReading(b.c_str(), fb).ok();
  static char x[kCopyChunk], y[kCopyChunk];
  while (same) {
    std::size_t got_x = 0, got_y = 0;
    same = platform::ReadFully(fa, x, sizeof x, got_x).ok() &&
           platform::ReadFully(fb, y, sizeof y, got_y).ok() && got_x == got_y &&
           std::memcmp(x, y, got_x) == 0;
    if (got_x < sizeof x) break;
  }
  if (fa != platform::kNoFile) (void)platform::Close(fa);
  if (fb != platform::kNoFile) (void)platform::Close(fb);
  return same;
}

}  // namespace store
