#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/system.h"

namespace platform {
namespace {

// Larger calls are split: some systems refuse a count above 2 GiB.
constexpr std::size_t kMaxChunk = std::size_t{1} << 30;

std::size_t Chunk(std::size_t left) { return left < kMaxChunk ? left : kMaxChunk; }

// A terminal named as a file is read, never made the controlling one.
Status SysOpen(const char* name, int flags, int& fd) {
  do {
    fd = ::open(name, flags | O_CLOEXEC | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) return Status();
  fd = kNoFile;
  return LastError();
}

// Opened without blocking, so that a FIFO or a device cannot hold the run
// before we have seen what it is; a regular file then reads as it always
// does.
Status OpenRegular(const char* name, int flags, int& fd) {
  if (Status s = SysOpen(name, flags | O_NONBLOCK, fd); !s.ok()) return s;
  struct stat st;
  Status status;
  if (fstat(fd, &st) != 0) {
    status = LastError();
  } else if (S_ISDIR(st.st_mode)) {
    status = Status(EISDIR);
  } else if (!S_ISREG(st.st_mode)) {
    status = Status(kNotRegularFile);
  } else if (int fl = fcntl(fd, F_GETFL); fl < 0 || fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) != 0) {
    status = LastError();
  }
  if (!status.ok()) {
    ::close(fd);
    fd = kNoFile;
  }
  return status;
}

Status Result(int rc) { return rc == 0 ? Status() : LastError(); }

}  // namespace

namespace sys {

Status ReadSome(int fd, void* data, std::size_t size, std::size_t& done) {
  ssize_t got;
  do {
    got = ::read(fd, data, Chunk(size));
  } while (got < 0 && errno == EINTR);
  done = got > 0 ? static_cast<std::size_t>(got) : 0;
  return got < 0 ? LastError() : Status();
}

Status WriteSome(int fd, const void* data, std::size_t size, std::size_t& done) {
  ssize_t put;
  do {
    put = ::write(fd, data, Chunk(size));
  } while (put < 0 && errno == EINTR);
  done = put > 0 ? static_cast<std::size_t>(put) : 0;
  return put < 0 ? LastError() : Status();
}

// Never retried: the descriptor is gone even when close reports EINTR.
Status CloseDescriptor(int fd) { return Result(::close(fd)); }

void UseBinaryMode(int) {}

bool IsPathSeparator(char c) { return c == '/'; }

Status OpenForReading(const char* name, int& fd) { return OpenRegular(name, O_RDONLY, fd); }

Status OpenAnyForReading(const char* name, int& fd) { return SysOpen(name, O_RDONLY, fd); }

Status OpenForUpdate(const char* name, int& fd) { return OpenRegular(name, O_RDWR, fd); }

Status SeekTo(int fd, std::uint64_t offset) {
  return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0 ? Status() : LastError();
}

Status FileSize(int fd, std::int64_t& size) {
  struct stat st;
  if (fstat(fd, &st) != 0) return LastError();
  size = static_cast<std::int64_t>(st.st_size);
  return Status();
}

Status Identify(int fd, FileId& id) {
  struct stat st;
  if (fstat(fd, &st) != 0) return LastError();
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.index = static_cast<std::uint64_t>(st.st_ino);
  return Status();
}

Status SetFileSize(int fd, std::uint64_t size) {
  int rc;
  do {
    rc = ::ftruncate(fd, static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  return Result(rc);
}

Status Flush(int fd) {
  if (::fsync(fd) == 0) return Status();
  // Pipes, terminals and some special files cannot be synced; nothing is
  // lost by that.
  if (errno == EINVAL || errno == EROFS || errno == ENOTSUP) return Status();
  return LastError();
}

}  // namespace sys

Status LinkCount(int fd, std::uint64_t& links) {
  struct stat st;
  if (fstat(fd, &st) != 0) return LastError();
  links = static_cast<std::uint64_t>(st.st_nlink);
  return Status();
}

bool PathExists(const char* name) {
  struct stat st;
  return name != nullptr && stat(name, &st) == 0;
}

Status RemoveFile(const char* name) { return Result(::unlink(name)); }

}  // namespace platform
