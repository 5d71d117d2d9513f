// An exclusive advisory lock on an open file, so that runs on one image take
// turns: the second waits until the first has closed the file.
#ifndef PERGOLT_PLATFORM_LOCK_H_
#define PERGOLT_PLATFORM_LOCK_H_

#include "platform/status.h"

namespace platform {

// Called once when another process has held the lock for about a second,
// before waiting on.
using LockWaitNotice = void (*)(const char* name);

// How long a wait goes without a word: runs on one image usually take turns
// within milliseconds, and only a longer wait is worth telling the user of.
inline constexpr unsigned kQuietWaitMilliseconds = 1000;

// Takes the lock on `fd` (opened for reading is enough), waiting as long as
// another process holds it; `name` is only passed on to `notice`. Success
// means that the lock is held until the descriptor is closed; a failure,
// that the file system or the file offers none, and the caller goes on
// without.
Status LockExclusive(int fd, const char* name, LockWaitNotice notice);

}  // namespace platform

#endif  // PERGOLT_PLATFORM_LOCK_H_
