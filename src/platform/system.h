// Inside the platform layer: the calls that differ from one system to the
// next, each implemented once in a _posix.cpp and once in a _windows.cpp
// file. The shared code above them holds no system's name.
#ifndef PERGOLT_PLATFORM_SYSTEM_H_
#define PERGOLT_PLATFORM_SYSTEM_H_

#include <cstddef>
#include <cstdint>

#include "platform/file.h"
#include "platform/status.h"

namespace platform::sys {

// One read or write call, retried only when a signal interrupted it;
// `done` is what it moved, 0 at the end of the file.
Status ReadSome(int fd, void* data, std::size_t size, std::size_t& done);
Status WriteSome(int fd, const void* data, std::size_t size, std::size_t& done);
Status CloseDescriptor(int fd);

// Bytes pass through the descriptor untranslated (Windows' C runtime turns
// line ends in text mode).
void UseBinaryMode(int fd);

bool IsPathSeparator(char c);

// The file operations of file.h as the system does them, without the test
// hook, which file.cpp asks first, once for every system.
Status OpenForReading(const char* name, int& fd);
Status OpenAnyForReading(const char* name, int& fd);
Status OpenForUpdate(const char* name, int& fd);
Status SeekTo(int fd, std::uint64_t offset);
Status FileSize(int fd, std::int64_t& size);
Status Identify(int fd, FileId& id);
Status SetFileSize(int fd, std::uint64_t size);
Status Flush(int fd);

// Takes the lock at once or answers EWOULDBLOCK when another process holds
// it; any other failure means that the file offers no locks.
Status TryLockExclusive(int fd);
// Takes the lock, waiting as long as it takes.
Status WaitForLockExclusive(int fd);
void PauseMilliseconds(unsigned milliseconds);

}  // namespace platform::sys

#endif  // PERGOLT_PLATFORM_SYSTEM_H_
