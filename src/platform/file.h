// The few file operations the tool needs, on raw descriptors: no stdio
// buffering of its own, no locale, no heap, and every error reported.
#ifndef PERGOLT_PLATFORM_FILE_H_
#define PERGOLT_PLATFORM_FILE_H_

#include <cstddef>
#include <cstdint>

namespace platform {

inline constexpr int kNoFile = -1;

// True when the file system has an entry of that name, of any kind.
// Access rights are not tested.
bool PathExists(const char* name);

// Opens an existing regular (or special) file for reading in binary mode.
// A directory cannot be opened: reading it is never what the caller meant.
int OpenForReading(const char* name);

// Opens for reading without asking what kind of entry the name is, for a
// caller that reads at once: a directory then fails at its first read.
int OpenForReadingUnchecked(const char* name);

// Opens an existing file for reading and writing; never creates or truncates.
int OpenForUpdate(const char* name);

// Opens an existing entry of any kind for writing only, as a terminal, a
// pipe or /dev/null is written; never creates or truncates.
int OpenForWriting(const char* name);

// Removes a file by name; false when it could not be removed.
bool RemoveFile(const char* name);

bool SeekTo(int fd, std::uint64_t offset);

// Reads until `size` bytes arrived or the file ended. Returns the number of
// bytes read, or -1 on a read error.
std::ptrdiff_t ReadFully(int fd, void* data, std::size_t size);

// Writes all `size` bytes; false on any error, a short write included.
bool WriteFully(int fd, const void* data, std::size_t size);

// The file's size in bytes, or -1.
std::int64_t FileSize(int fd);

// Which file a descriptor refers to, whatever name or link reached it: two
// descriptors refer to the same file exactly when their ids are equal.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  bool operator==(const FileId&) const = default;
};
bool Identify(int fd, FileId& id);

// Sets the file's length, extending it with zero bytes or cutting it.
bool SetFileSize(int fd, std::uint64_t size);

// Makes what was written durable; a file kind that cannot be synced counts
// as synced.
bool Flush(int fd);

// Closes the descriptor; false when the close reports an error.
bool Close(int fd);

// A hook for tests, present only in the platform library that test programs
// link (the programs users run have none): when set, each operation asks it
// first and fails when it returns true, and it may change the file system
// between two operations. Lets tests provoke faults and races that no real
// file gives on demand. kShortWrite, asked before each write, makes the
// write put down half of its bytes and then fail.
enum class Op {
  kOpenRead,
  kOpenUpdate,
  kOpenWrite,
  kSeek,
  kRead,
  kWrite,
  kShortWrite,
  kSize,
  kSetSize,
  kFlush,
  kClose,
  kIdentify,
  kLock,
};
using FaultHook = bool (*)(Op op);
void SetFaultHook(FaultHook hook);

}  // namespace platform

#endif  // PERGOLT_PLATFORM_FILE_H_
