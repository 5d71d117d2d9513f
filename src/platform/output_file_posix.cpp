#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file.h"
#include "platform/output_file.h"
#include "platform/output_system.h"

namespace platform {
namespace {

// The scratch names that a signal must remove: as many as a build has in
// flight at once, and a backup beside them. Written only while the signals
// below are blocked, read by the handler.
constexpr std::size_t kGuarded = 64;
char g_pending[kGuarded][kMaxPathName];
volatile sig_atomic_t g_armed[kGuarded] = {};

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Only calls that are safe in a handler: the name goes, and the signal, back
// at its default action once the handler returns, ends the program as it
// would have.
extern "C" void RemovePendingAndEnd(int signal_number) {
  for (std::size_t i = 0; i < kGuarded; ++i) {
    if (g_armed[i] != 0) unlink(g_pending[i]);
  }
  raise(signal_number);
}

void InstallHandlersOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal_number : kEndingSignals) {
    struct sigaction old;
    // A program started to ignore hang-ups (nohup) goes on ignoring them.
    if (sigaction(signal_number, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action = {};
    action.sa_handler = &RemovePendingAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  }
}

class EndingSignalsBlocked {
 public:
  EndingSignalsBlocked() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signal_number : kEndingSignals) sigaddset(&ending, signal_number);
    sigprocmask(SIG_BLOCK, &ending, &old_);
  }
  ~EndingSignalsBlocked() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  EndingSignalsBlocked(const EndingSignalsBlocked&) = delete;
  EndingSignalsBlocked& operator=(const EndingSignalsBlocked&) = delete;

 private:
  sigset_t old_;
};

}  // namespace

namespace sys {

Status CopyMode(int from, int to) {
  struct stat st;
  if (fstat(from, &st) != 0 || fchmod(to, st.st_mode & 07777) != 0) return LastError();
  return Status();
}

Status CreateScratch(const char* folder, char (&scratch)[kMaxPathName], int& fd) {
  if (std::snprintf(scratch, sizeof scratch, "%s/.pergolt-XXXXXX", folder) >=
      static_cast<int>(sizeof scratch)) {
    return Status(ENAMETOOLONG);
  }
  InstallHandlersOnce();
  EndingSignalsBlocked blocked;
  // A file that no signal would remove is never made.
  std::size_t slot = 0;
  while (slot < kGuarded && g_armed[slot] != 0) ++slot;
  if (slot == kGuarded) return Status(EMFILE);
  // mkstemp makes the file 0600 whatever the umask.
  fd = mkstemp(scratch);
  if (fd < 0) return LastError();
  std::memcpy(g_pending[slot], scratch, std::strlen(scratch) + 1);
  g_armed[slot] = 1;
  return Status();
}

void DisarmRemovalOnSignal(const char* scratch) {
  EndingSignalsBlocked blocked;
  for (std::size_t i = 0; i < kGuarded; ++i) {
    if (g_armed[i] != 0 && std::strcmp(g_pending[i], scratch) == 0) g_armed[i] = 0;
  }
}

Status PutInPlace(const char* scratch, const char* final_name, bool replace) {
  if (replace) {
    if (std::rename(scratch, final_name) != 0) return LastError();
  } else if (link(scratch, final_name) == 0) {
    // A link, unlike a rename, never replaces what stands at the name.
    unlink(scratch);
  } else if (errno == EEXIST) {
    return Status(EEXIST);
  } else {
    // File systems without hard links: test, then rename.
    if (EntryExists(final_name)) return Status(EEXIST);
    if (std::rename(scratch, final_name) != 0) return LastError();
  }
  char folder[kMaxPathName];
  int dir = kNoFile;
  if (FolderOf(final_name, folder) && OpenAnyForReading(folder, dir).ok()) {
    (void)Flush(dir);  // the new name durable too, where the system allows
    (void)Close(dir);
  }
  return Status();
}

}  // namespace sys

EntryKind KindOf(const char* name) {
  struct stat st;
  if (stat(name, &st) != 0) return EntryKind::kMissing;
  if (S_ISREG(st.st_mode)) return EntryKind::kRegular;
  if (S_ISDIR(st.st_mode)) return EntryKind::kDirectory;
  return EntryKind::kOther;
}

bool IsLink(const char* name) {
  struct stat st;
  return lstat(name, &st) == 0 && S_ISLNK(st.st_mode);
}

bool EntryExists(const char* name) {
  struct stat st;
  return lstat(name, &st) == 0;
}

bool ReplacesOpenFiles() { return true; }

bool ResolveLinks(const char* name, char (&target)[kMaxPathName]) {
  static_assert(kMaxPathName >= PATH_MAX, "what realpath may write");
  return realpath(name, target) != nullptr;
}

// By name, without opening: a FIFO would wait for a writer.
bool SameFile(const char* a, const char* b) {
  struct stat x, y;
  return stat(a, &x) == 0 && stat(b, &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
}

}  // namespace platform
