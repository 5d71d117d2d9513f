#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/fault_hook.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace platform {
namespace {

#ifdef _WIN32
// Windows keeps text-mode translation in its C runtime: binary mode is what
// makes every byte reach us as it is in the file.
constexpr int kBinary = _O_BINARY;
int SysOpen(const char* name, int flags) { return _open(name, flags | kBinary); }
int SysRead(int fd, void* data, unsigned size) { return _read(fd, data, size); }
int SysWrite(int fd, const void* data, unsigned size) { return _write(fd, data, size); }
int SysClose(int fd) { return _close(fd); }
using ChunkSize = unsigned;
#else
// A terminal named as a file is read, never made the controlling one.
int SysOpen(const char* name, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(name, flags | O_CLOEXEC | O_NOCTTY, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}
ssize_t SysRead(int fd, void* data, size_t size) { return ::read(fd, data, size); }
ssize_t SysWrite(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int SysClose(int fd) { return ::close(fd); }
using ChunkSize = size_t;
#endif

constexpr std::size_t kMaxChunk = 1u << 30;

ChunkSize Chunk(std::size_t left) {
  return static_cast<ChunkSize>(left < kMaxChunk ? left : kMaxChunk);
}

bool IsDirectory(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}

int OpenExisting(const char* name, int flags) {
  int fd = SysOpen(name, flags);
  if (fd < 0) return kNoFile;
  if (IsDirectory(fd)) {
    SysClose(fd);
    return kNoFile;
  }
  return fd;
}

}  // namespace

#ifdef PERGOLT_FILE_HOOKS
namespace {
FaultHook g_fault_hook = nullptr;
}  // namespace

void SetFaultHook(FaultHook hook) { g_fault_hook = hook; }
bool Faulted(Op op) { return g_fault_hook != nullptr && g_fault_hook(op); }
#endif

bool PathExists(const char* name) {
  struct stat st;
  return name != nullptr && stat(name, &st) == 0;
}

int OpenForReading(const char* name) {
  if (Faulted(Op::kOpenRead)) return kNoFile;
  return OpenExisting(name, O_RDONLY);
}

int OpenForReadingUnchecked(const char* name) {
  if (Faulted(Op::kOpenRead)) return kNoFile;
  int fd = SysOpen(name, O_RDONLY);
  return fd < 0 ? kNoFile : fd;
}

int OpenForUpdate(const char* name) {
  if (Faulted(Op::kOpenUpdate)) return kNoFile;
  return OpenExisting(name, O_RDWR);
}

int OpenForWriting(const char* name) {
  if (Faulted(Op::kOpenWrite)) return kNoFile;
  int fd = SysOpen(name, O_WRONLY);
  return fd < 0 ? kNoFile : fd;
}

bool RemoveFile(const char* name) { return std::remove(name) == 0; }

bool SeekTo(int fd, std::uint64_t offset) {
  if (Faulted(Op::kSeek)) return false;
#ifdef _WIN32
  return _lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) >= 0;
#else
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0;
#endif
}

std::ptrdiff_t ReadFully(int fd, void* data, std::size_t size) {
  if (Faulted(Op::kRead)) return -1;
  auto* bytes = static_cast<unsigned char*>(data);
  std::size_t done = 0;
  while (done < size) {
    auto got = SysRead(fd, bytes + done, Chunk(size - done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<std::ptrdiff_t>(done);
}

bool WriteFully(int fd, const void* data, std::size_t size) {
  if (Faulted(Op::kWrite)) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (Faulted(Op::kShortWrite)) {
    SysWrite(fd, bytes, Chunk(size / 2));
    return false;  // as a disk that is full after the first half
  }
  std::size_t done = 0;
  while (done < size) {
    auto put = SysWrite(fd, bytes + done, Chunk(size - done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (put == 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

std::int64_t FileSize(int fd) {
  if (Faulted(Op::kSize)) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool Identify(int fd, FileId& id) {
  if (Faulted(Op::kIdentify)) return false;
#ifdef _WIN32
  // The C runtime's stat has no file index; the volume and the index that
  // the system keeps for each file say the same as a device and an inode.
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return false;
  id.device = info.dwVolumeSerialNumber;
  id.index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
#else
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.index = static_cast<std::uint64_t>(st.st_ino);
#endif
  return true;
}

bool SetFileSize(int fd, std::uint64_t size) {
  if (Faulted(Op::kSetSize)) return false;
#ifdef _WIN32
  return _chsize_s(fd, static_cast<__int64>(size)) == 0;
#else
  int rc;
  do {
    rc = ::ftruncate(fd, static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
#endif
}

bool Flush(int fd) {
  if (Faulted(Op::kFlush)) return false;
#ifdef _WIN32
  return _commit(fd) == 0;
#else
  if (::fsync(fd) == 0) return true;
  // Pipes, terminals and some special files cannot be synced; nothing is
  // lost by that.
  return errno == EINVAL || errno == EROFS || errno == ENOTSUP;
#endif
}

bool Close(int fd) {
  if (Faulted(Op::kClose)) {
    SysClose(fd);
    return false;
  }
  return SysClose(fd) == 0;
}

}  // namespace platform
