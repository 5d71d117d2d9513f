// A configuration read once, whole, into memory, before anything else is
// done with it: every lookup of a run then sees the same bytes, a pipe or a
// terminal included, and a slow or endless input is done with before the
// image is touched. One allocation, sized by the file.
#ifndef PERGOLT_TEXTCONFIG_SNAPSHOT_H_
#define PERGOLT_TEXTCONFIG_SNAPSHOT_H_

#include <cstddef>

#include "textconfig/encoding.h"
#include "textconfig/source.h"

namespace textconfig {

// The most bytes held in memory; no real configuration comes near.
inline constexpr std::size_t kMaxSnapshotBytes = std::size_t{64} << 20;

class Snapshot {
 public:
  enum class Taken {
    kBytes,       // the file's bytes are held
    kUnreadable,  // a file that cannot be opened, or a folder: read as empty
    kByName,      // a regular file too large to hold: read by its name
    kReadFailed,  // a read failed after the file was opened
    kTooLarge,    // a pipe or device that gave more than the limit
  };

  Snapshot() = default;
  ~Snapshot();
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  // Opens, reads and closes the file. May wait for a FIFO's writer, or for
  // a terminal's end of input.
  Taken Take(const char* name, std::size_t limit = kMaxSnapshotBytes);

  // Where lookups read from: the bytes held (none for kUnreadable), or the
  // file by `name` for kByName. Valid while the snapshot lives.
  Source source() const;
  // What the file's first bytes say.
  Encoding encoding() const { return encoding_; }

 private:
  Taken TakeOpened(int fd, std::size_t limit);

  const char* name_ = nullptr;
  Taken taken_ = Taken::kUnreadable;
  unsigned char* bytes_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  Encoding encoding_ = Encoding::kPlain;
};

}  // namespace textconfig

#endif  // PERGOLT_TEXTCONFIG_SNAPSHOT_H_
