#include "platform/read_whole.h"

#include <cerrno>

#include "platform/file.h"
#include "platform/system.h"

namespace platform {

Status ReadWholeDescriptor(int fd, std::size_t limit, std::string& bytes) {
  bytes.clear();
  char chunk[1 << 16];
  for (;;) {
    std::size_t got = 0;
    if (Status s = ReadFully(fd, chunk, sizeof chunk, got); !s.ok()) return s;
    if (got > limit - bytes.size()) return Status(EFBIG);
    bytes.append(chunk, got);
    if (got < sizeof chunk) return Status();  // the file ended within the chunk
  }
}

Status ReadWhole(const char* name, std::size_t limit, std::string& bytes) {
  int fd = kNoFile;
  if (Status s = OpenAnyForReading(name, fd); !s.ok()) return s;
  Status read = ReadWholeDescriptor(fd, limit, bytes);
  (void)Close(fd);  // what was read is whole; a failing close loses nothing
  return read;
}

Status ReadStandardInput(std::size_t limit, std::string& bytes) {
  sys::UseBinaryMode(0);
  return ReadWholeDescriptor(0, limit, bytes);
}

}  // namespace platform
