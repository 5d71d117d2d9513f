#include "platform/lock.h"

#include <cerrno>

#include "platform/fault_hook.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/file.h>
#endif

namespace platform {

#ifdef _WIN32
namespace {

// Windows locks are mandatory for the bytes they cover, also against our own
// second handle that writes the block; one byte far beyond any image is
// locked instead, which every run agrees on and no write ever reaches.
constexpr DWORD kLockOffsetHigh = 0x40000000;

bool TryLock(HANDLE handle, DWORD flags) {
  OVERLAPPED where = {};
  where.OffsetHigh = kLockOffsetHigh;
  return LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | flags, 0, 1, 0, &where) != 0;
}

}  // namespace

LockResult LockExclusive(int fd, const char* name, LockWaitNotice notice) {
  if (Faulted(Op::kLock)) return LockResult::kNoLocks;
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE) return LockResult::kNoLocks;
  if (TryLock(handle, LOCKFILE_FAIL_IMMEDIATELY)) return LockResult::kLocked;
  if (GetLastError() != ERROR_LOCK_VIOLATION) return LockResult::kNoLocks;
  if (notice != nullptr) notice(name);
  return TryLock(handle, 0) ? LockResult::kLocked : LockResult::kNoLocks;
}

#else

LockResult LockExclusive(int fd, const char* name, LockWaitNotice notice) {
  if (Faulted(Op::kLock)) return LockResult::kNoLocks;
  int rc;
  do {
    rc = flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return LockResult::kLocked;
  // Any other error (no locks on this file system, or none for a read-only
  // descriptor as NFS has it) leaves the run as it was before locks.
  if (errno != EWOULDBLOCK) return LockResult::kNoLocks;
  if (notice != nullptr) notice(name);
  do {
    rc = flock(fd, LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? LockResult::kLocked : LockResult::kNoLocks;
}

#endif

}  // namespace platform
