/*
 * Polls for the lock during the quiet period, then gives the notice once and blocks until the lock
 * is granted or refused.
 */
#include "platform/lock.h"

#include <cerrno>

#include "platform/fault_hook.h"
#include "platform/system.h"

namespace platform {
namespace {

constexpr unsigned kPollMilliseconds = 20;

}  // namespace

Status LockExclusive(int fd, const char* name, LockWaitNotice notice) {
  if (Faulted(Op::kLock)) return Status(EIO);
  for (unsigned waited = 0; waited < kQuietWaitMilliseconds; waited += kPollMilliseconds) {
    Status tried = sys::TryLockExclusive(fd);
    if (tried.error() != EWOULDBLOCK) return tried;
    sys::PauseMilliseconds(kPollMilliseconds);
  }
  // A last try after the final pause, so that a lock freed during it brings no notice.
  Status tried = sys::TryLockExclusive(fd);
  if (tried.error() != EWOULDBLOCK) return tried;
  if (notice != nullptr) notice(name);
  return sys::WaitForLockExclusive(fd);
}

}  // namespace platform
