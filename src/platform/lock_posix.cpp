#include <sys/file.h>
#include <time.h>

#include <cerrno>

#include "platform/system.h"

namespace platform::sys {
namespace {

Status Lock(int fd, int how) {
  int rc;
  do {
    rc = flock(fd, how);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return Status();
  // EWOULDBLOCK only while another holds it; any other error (no locks on
  // this file system, or none for a read-only descriptor as NFS has it)
  // leaves the run as it was before locks.
  return LastError();
}

}  // namespace

Status TryLockExclusive(int fd) { return Lock(fd, LOCK_EX | LOCK_NB); }
Status WaitForLockExclusive(int fd) { return Lock(fd, LOCK_EX); }

void PauseMilliseconds(unsigned milliseconds) {
  struct timespec left = {static_cast<time_t>(milliseconds / 1000),
                          static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace platform::sys
