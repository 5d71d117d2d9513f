#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace platform {
namespace {

#ifdef _WIN32
constexpr char kSeparators[] = "/\\";
#else
constexpr char kSeparators[] = "/";
#endif

// The folder part of `name`, "." for a bare name; false when it does not fit.
bool FolderOf(const char* name, char (&folder)[kMaxPathName]) {
  const char* end = nullptr;
  for (const char* c = name; *c != '\0'; ++c) {
    if (std::strchr(kSeparators, *c) != nullptr) end = c;
  }
  if (end == nullptr) {
    std::strcpy(folder, ".");
    return true;
  }
  std::size_t length = end == name ? 1 : static_cast<std::size_t>(end - name);
  if (length >= kMaxPathName) return false;
  std::memcpy(folder, name, length);
  folder[length] = '\0';
  return true;
}

// The errno value of a file layer call that failed: a call that fails
// without one (a write that puts down nothing, a fault of the test hook)
// counts as an I/O error. 0 when it succeeded.
template <typename Call>
int ErrorOf(Call call) {
  errno = 0;
  if (call()) return 0;
  return errno != 0 ? errno : EIO;
}

int WriteAll(int fd, const void* data, std::size_t size) {
  return ErrorOf([&] { return WriteFully(fd, data, size); });
}

// Makes the bytes durable and closes; the first error counts.
int FlushAndClose(int fd) {
  int error = ErrorOf([&] { return Flush(fd); });
  int closed = ErrorOf([&] { return Close(fd); });
  return error != 0 ? error : closed;
}

#ifdef _WIN32
bool IdentifyByName(const char* name, FileId& id) {
  int fd = OpenForReadingUnchecked(name);
  if (fd == kNoFile) return false;
  bool ok = Identify(fd, id);
  Close(fd);
  return ok;
}
#endif

}  // namespace

EntryKind KindOf(const char* name) {
  struct stat st;
  if (stat(name, &st) != 0) return EntryKind::kMissing;
  if (S_ISREG(st.st_mode)) return EntryKind::kRegular;
  if (S_ISDIR(st.st_mode)) return EntryKind::kDirectory;
  return EntryKind::kOther;
}

bool EntryExists(const char* name) {
#ifdef _WIN32
  return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
#else
  struct stat st;
  return lstat(name, &st) == 0;
#endif
}

bool SameFile(const char* a, const char* b) {
#ifdef _WIN32
  FileId x, y;
  return IdentifyByName(a, x) && IdentifyByName(b, y) && x == y;
#else
  // By name, without opening: a FIFO would wait for a writer.
  struct stat x, y;
  return stat(a, &x) == 0 && stat(b, &y) == 0 && x.st_dev == y.st_dev && x.st_ino == y.st_ino;
#endif
}

int NewFile::Create(const char* final_name) {
  Abandon();
  char folder[kMaxPathName];
  if (std::strlen(final_name) >= kMaxPathName || !FolderOf(final_name, folder)) {
    return ENAMETOOLONG;
  }
  std::strcpy(final_, final_name);
#ifdef _WIN32
  for (unsigned attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    if (std::snprintf(scratch_, sizeof scratch_, "%s\\.pergolt-%lu-%u.tmp", folder,
                      GetCurrentProcessId(), attempt) >= static_cast<int>(sizeof scratch_)) {
      return ENAMETOOLONG;
    }
    fd_ = _open(scratch_, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd_ < 0 && errno != EEXIST) return errno;
  }
  if (fd_ < 0) return EEXIST;
#else
  if (std::snprintf(scratch_, sizeof scratch_, "%s/.pergolt-XXXXXX", folder) >=
      static_cast<int>(sizeof scratch_)) {
    return ENAMETOOLONG;
  }
  // mkstemp makes the file 0600 whatever the umask.
  fd_ = mkstemp(scratch_);
  if (fd_ < 0) return errno;
#endif
  pending_ = true;
  return 0;
}

int NewFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0) return EBADF;
  return WriteAll(fd_, data, size);
}

int NewFile::Commit(bool replace) {
  if (fd_ < 0) return EBADF;
  int fd = fd_;
  fd_ = -1;
  if (int error = FlushAndClose(fd); error != 0) return error;
#ifdef _WIN32
  DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (MoveFileExA(scratch_, final_, flags) == 0) {
    DWORD why = GetLastError();
    return why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS ? EEXIST : EACCES;
  }
#else
  if (replace) {
    if (std::rename(scratch_, final_) != 0) return errno;
  } else if (link(scratch_, final_) == 0) {
    // A link, unlike a rename, never replaces what stands at the name.
    unlink(scratch_);
  } else if (errno == EEXIST) {
    return EEXIST;
  } else {
    // File systems without hard links: test, then rename.
    if (EntryExists(final_)) return EEXIST;
    if (std::rename(scratch_, final_) != 0) return errno;
  }
  char folder[kMaxPathName];
  if (FolderOf(final_, folder)) {
    int dir = OpenForReadingUnchecked(folder);
    if (dir != kNoFile) {
      Flush(dir);  // the new name durable too, where the system allows
      Close(dir);
    }
  }
#endif
  pending_ = false;
  return 0;
}

void NewFile::Abandon() {
  if (fd_ >= 0) {
    Close(fd_);
    fd_ = -1;
  }
  if (pending_) std::remove(scratch_);
  pending_ = false;
}

int WriteToExisting(const char* name, const void* data, std::size_t size) {
  int fd = kNoFile;
  if (int error = ErrorOf([&] { return (fd = OpenForWriting(name)) != kNoFile; }); error != 0) {
    return error;
  }
  int error = WriteAll(fd, data, size);
  int closed = ErrorOf([&] { return Close(fd); });
  return error != 0 ? error : closed;
}

}  // namespace platform
