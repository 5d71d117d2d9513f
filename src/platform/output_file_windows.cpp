#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/file.h"
#include "platform/output_file.h"
#include "platform/output_system.h"
#include "platform/wide_name.h"

namespace platform {
namespace {

// The one scratch name that Ctrl-C, Ctrl-Break or a request to end must
// remove; the C runtime calls the handler on a thread of its own.
wchar_t g_pending[sys::kMaxWideName];
volatile std::sig_atomic_t g_armed = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGBREAK};

extern "C" void RemovePendingAndEnd(int signal_number) {
  if (g_armed != 0) _wunlink(g_pending);
  // With the default action back, raise ends the program instead of entering this handler again.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void InstallHandlersOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal_number : kEndingSignals) {
    // std::signal cannot look without setting, so the handler goes in first and an ignored signal
    // is set back to ignored.
    if (std::signal(signal_number, &RemovePendingAndEnd) == SIG_IGN) {
      std::signal(signal_number, SIG_IGN);
    }
  }
}

bool IdentifyByName(const char* name, FileId& id) {
  int fd = kNoFile;
  if (!OpenAnyForReading(name, fd).ok()) return false;
  bool ok = Identify(fd, id).ok();
  (void)Close(fd);
  return ok;
}

// Describes a link itself, not its target, which IsLink and EntryExists rely on.
DWORD Attributes(const char* name) {
  sys::WideName wide(name);
  return GetFileAttributesW(wide.get());
}

}  // namespace

namespace sys {

Status CopyMode(int, int) { return Status(); }

Status CreateScratch(const char* folder, char (&scratch)[kMaxPathName], int& fd) {
  InstallHandlersOnce();
  fd = kNoFile;
  // _O_EXCL refuses a name already taken, and the next number is tried: in process 412, with
  // .pergolt-412-0.tmp there, the second round makes .pergolt-412-1.tmp. Any other error ends the
  // search at once.
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    if (std::snprintf(scratch, sizeof scratch, "%s\\.pergolt-%lu-%u.tmp", folder,
                      GetCurrentProcessId(), attempt) >= static_cast<int>(sizeof scratch)) {
      return Status(ENAMETOOLONG);
    }
    WideName wide(scratch);
    fd = _wopen(wide.get(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
    if (fd >= 0) {
      if (g_armed == 0) {
        for (std::size_t i = 0; i < kMaxWideName; ++i) {
          g_pending[i] = wide.get()[i];
          if (g_pending[i] == L'\0') break;
        }
        // Raised after the copy, terminator included, since the handler reads g_pending whenever
        // this is not 0.
        g_armed = 1;
      }
      return Status();
    }
    if (errno != EEXIST) return LastError();
  }
  fd = kNoFile;
  return Status(EEXIST);
}

void DisarmRemovalOnSignal(const char* scratch) {
  WideName wide(scratch);
  if (std::wcscmp(wide.get(), g_pending) == 0) g_armed = 0;
}

Status PutInPlace(const char* scratch, const char* final_name, bool replace) {
  WideName from(scratch), to(final_name);
  DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (MoveFileExW(from.get(), to.get(), flags) != 0) return Status();
  DWORD why = GetLastError();
  // Callers can tell only a taken name apart; every other reason becomes EACCES.
  return Status(why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS ? EEXIST : EACCES);
}

}  // namespace sys

EntryKind KindOf(const char* name) {
  sys::WideName wide(name);
  struct _stat64 st;
  // Any failure counts as missing, not only an absent name.
  if (_wstat64(wide.get(), &st) != 0) return EntryKind::kMissing;
  if ((st.st_mode & _S_IFMT) == _S_IFREG) return EntryKind::kRegular;
  if ((st.st_mode & _S_IFMT) == _S_IFDIR) return EntryKind::kDirectory;
  return EntryKind::kOther;
}

bool IsLink(const char* name) {
  DWORD attributes = Attributes(name);
  // The failure value has all bits set, so without the first test a missing name would pass for a
  // link. Junctions are reparse points and count too.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool EntryExists(const char* name) { return Attributes(name) != INVALID_FILE_ATTRIBUTES; }

// The C runtime opens files without FILE_SHARE_DELETE.
bool ResolveLinks(const char* name, char (&target)[kMaxPathName]) {
  if (std::strlen(name) >= kMaxPathName || !PathExists(name)) return false;
  std::strcpy(target, name);
  return true;
}

// The C runtime opens files without FILE_SHARE_DELETE.
bool ReplacesOpenFiles() { return false; }

bool SameFile(const char* a, const char* b) {
  FileId x, y;
  return IdentifyByName(a, x) && IdentifyByName(b, y) && x == y;
}

}  // namespace platform
