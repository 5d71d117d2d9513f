#include "platform/read_whole.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/file.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace platform {
namespace {

void CloseKeepingErrno(int fd) {
  int saved = errno;
  Close(fd);
  errno = saved;
}

}  // namespace

int ReadWholeDescriptor(int fd, std::size_t limit, std::string& bytes) {
  bytes.clear();
  char chunk[1 << 16];
  for (;;) {
    std::ptrdiff_t got = ReadFully(fd, chunk, sizeof chunk);
    if (got < 0) return errno;
    auto size = static_cast<std::size_t>(got);
    if (size > limit - bytes.size()) return EFBIG;
    bytes.append(chunk, size);
    if (size < sizeof chunk) return 0;  // the file ended within the chunk
  }
}

int ReadWhole(const char* name, std::size_t limit, std::string& bytes) {
  int fd = OpenForReadingUnchecked(name);
  if (fd < 0) return errno;
  int error = ReadWholeDescriptor(fd, limit, bytes);
  CloseKeepingErrno(fd);
  return error;
}

int ReadStandardInput(std::size_t limit, std::string& bytes) {
#ifdef _WIN32
  _setmode(0, _O_BINARY);
#endif
  return ReadWholeDescriptor(0, limit, bytes);
}

int CheckReadable(const char* name, std::int64_t* size) {
  int fd = OpenForReadingUnchecked(name);
  if (fd < 0) return errno;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    int error = errno;
    CloseKeepingErrno(fd);
    return error;
  }
  if (size != nullptr) *size = static_cast<std::int64_t>(st.st_size);
  int error = 0;
  if (S_ISDIR(st.st_mode)) {
    error = EISDIR;  // what a read reports on POSIX; Windows would not open it
  } else if (S_ISREG(st.st_mode)) {
    char byte;
    if (ReadFully(fd, &byte, 1) < 0) error = errno;
  }
  CloseKeepingErrno(fd);
  return error;
}

}  // namespace platform
