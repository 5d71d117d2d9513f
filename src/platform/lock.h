// An exclusive advisory lock on an open file, so that runs on one image take
// turns: the second waits until the first has closed the file.
#ifndef PERGOLT_PLATFORM_LOCK_H_
#define PERGOLT_PLATFORM_LOCK_H_

namespace platform {

// Called once, before waiting, when another process holds the lock.
using LockWaitNotice = void (*)(const char* name);

enum class LockResult {
  kLocked,   // held until the descriptor is closed
  kNoLocks,  // the file system or the file kind offers none; go on without
};

// Takes the lock on `fd` (opened for reading is enough), waiting as long as
// another process holds it; `name` is only passed on to `notice`.
LockResult LockExclusive(int fd, const char* name, LockWaitNotice notice);

}  // namespace platform

#endif  // PERGOLT_PLATFORM_LOCK_H_
