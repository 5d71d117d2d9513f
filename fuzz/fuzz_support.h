// Shared by the fuzz targets: a property check that stops the run with a
// message, the configuration text an input stands for, and one scratch file
// for the sample of inputs that is read from a file too, to hold the file
// and the memory source to the same answers.
#ifndef PERGOLT_FUZZ_FUZZ_SUPPORT_H_
#define PERGOLT_FUZZ_FUZZ_SUPPORT_H_

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "textconfig/line_reader.h"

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

// The configuration text of an input: its bytes, or, for an input that
// begins with 0xFF, its bytes from the third on behind comment lines that
// put them around the end of the reader's first or second 64 KiB chunk, as
// the second byte says. Short inputs so reach what only long files meet; the
// comment lines are long so that few lines pass before them.
inline std::string TextOf(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || data[0] != 0xFF) return std::string(reinterpret_cast<const char*>(data), size);
  constexpr std::size_t kChunk = textconfig::kChunkSize;
  constexpr std::size_t kPadLine = textconfig::kLineBufferSize - 1;
  const std::size_t around = (data[1] & 0x80) != 0 ? 2 * kChunk : kChunk;
  const std::size_t pad = around - 64 + (data[1] & 0x7F);
  std::string text;
  text.reserve(pad + size);
  while (text.size() + kPadLine <= pad) text += "//" + std::string(kPadLine - 3, '-') + '\n';
  text.append(pad - text.size(), '\n');
  text.append(reinterpret_cast<const char*>(data + 2), size - 2);
  return text;
}

// One input in sixteen, chosen by its bytes so that a crash reproduces.
inline bool Sampled(const std::uint8_t* data, std::size_t size) {
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size && i < 64; ++i) hash = (hash ^ data[i]) * 16777619u;
  return ((hash ^ static_cast<std::uint32_t>(size)) & 15u) == 0;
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
