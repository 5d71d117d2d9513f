// The few file operations the tool needs, on raw descriptors: no stdio
// buffering of its own, no locale, no heap, and every error reported as a
// Status.
#ifndef PERGOLT_PLATFORM_FILE_H_
#define PERGOLT_PLATFORM_FILE_H_

#include <cstddef>
#include <cstdint>

#include "platform/status.h"

namespace platform {

inline constexpr int kNoFile = -1;

// True when the file system has an entry of that name, of any kind.
// Access rights are not tested.
bool PathExists(const char* name);

// Opens an existing regular file for reading in binary mode. Anything else
// (a directory, a FIFO, a device) is refused without waiting for it:
// EISDIR or kNotRegularFile. `fd` is kNoFile on failure.
Status OpenForReading(const char* name, int& fd);

// Opens any kind of file for reading, for a caller that reads a stream
// whole: a FIFO waits for its writer, and a directory fails at its first
// read.
Status OpenAnyForReading(const char* name, int& fd);

// Opens an existing regular file for reading and writing, refusing anything
// else as OpenForReading does; never creates or truncates.
Status OpenForUpdate(const char* name, int& fd);

Status RemoveFile(const char* name);

Status SeekTo(int fd, std::uint64_t offset);

// Reads until `size` bytes arrived or the file ended; `got` says how many
// arrived.
Status ReadFully(int fd, void* data, std::size_t size, std::size_t& got);

// Writes all `size` bytes; a short write is an error.
Status WriteFully(int fd, const void* data, std::size_t size);

Status FileSize(int fd, std::int64_t& size);

// Which file a descriptor refers to, whatever name or link reached it: two
// descriptors refer to the same file exactly when their ids are equal.
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t index = 0;
  bool operator==(const FileId&) const = default;
};
Status Identify(int fd, FileId& id);

// How many names (hard links) the open file has.
Status LinkCount(int fd, std::uint64_t& links);

// Sets the file's length, extending it with zero bytes or cutting it.
Status SetFileSize(int fd, std::uint64_t size);

// Makes what was written durable; a file kind that cannot be synced counts
// as synced.
Status Flush(int fd);

// Closes the descriptor, which is gone whatever the result says.
Status Close(int fd);

// A hook for tests, present only in the platform library that test programs
// link (the programs users run have none): when set, each operation asks it
// first and fails with EIO when it returns true, and it may change the file
// system between two operations. Lets tests provoke faults and races that no
// real file gives on demand. kShortWrite, asked before each write, makes the
// write put down half of its bytes and then fail.
enum class Op {
  kOpenRead,
  kOpenUpdate,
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
