#include <io.h>
#include <windows.h>

#include <cerrno>

#include "platform/system.h"

namespace platform::sys {
namespace {

// Windows locks are mandatory for the bytes they cover, also against our own
// second handle that writes the block; one byte far beyond any image is
// locked instead, which every run agrees on and no write ever reaches.
constexpr DWORD kLockOffsetHigh = 0x40000000;

Status Lock(int fd, DWORD flags) {
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return Status(EBADF);
  OVERLAPPED where = {};
  where.OffsetHigh = kLockOffsetHigh;
  if (LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | flags, 0, 1, 0, &where) != 0) return Status();
  return Status(GetLastError() == ERROR_LOCK_VIOLATION ? EWOULDBLOCK : ENOLCK);
}

}  // namespace

Status TryLockExclusive(int fd) { return Lock(fd, LOCKFILE_FAIL_IMMEDIATELY); }
Status WaitForLockExclusive(int fd) { return Lock(fd, 0); }
void PauseMilliseconds(unsigned milliseconds) { Sleep(milliseconds); }

}  // namespace platform::sys
