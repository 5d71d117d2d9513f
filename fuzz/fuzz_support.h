// Shared by the fuzz targets: a property check that stops the run with a
// message, and one scratch file that each input is written to, since the
// reader and the merge read files by name.
#ifndef PERGOLT_FUZZ_FUZZ_SUPPORT_H_
#define PERGOLT_FUZZ_FUZZ_SUPPORT_H_

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#define REQUIRE(condition)                                                                  \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (0)

namespace fuzz {

// The scratch file's name; made once per process.
inline const char* ScratchFile() {
  static char name[64] = "";
  if (name[0] == '\0') {
    const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::snprintf(name, sizeof name, "%s/pergolt-fuzz-XXXXXX", dir);
    int fd = mkstemp(name);
    REQUIRE(fd >= 0);
    close(fd);
    std::atexit([] { unlink(name); });
  }
  return name;
}

inline void WriteScratch(const std::uint8_t* data, std::size_t size) {
  int fd = open(ScratchFile(), O_WRONLY | O_TRUNC);
  REQUIRE(fd >= 0);
  REQUIRE(write(fd, data, size) == static_cast<ssize_t>(size));
  close(fd);
}

// Takes bytes from the front of the input, as a simple splitter.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  // A zero-terminated text of at most `max` bytes, ending at a zero byte.
  std::size_t Text(char* out, std::size_t max) {
    std::size_t n = 0;
    while (size > 0 && n < max) {
      char c = static_cast<char>(Byte());
      if (c == '\0') break;
      out[n++] = c;
    }
    out[n] = '\0';
    return n;
  }
};

}  // namespace fuzz

#endif  // PERGOLT_FUZZ_FUZZ_SUPPORT_H_
