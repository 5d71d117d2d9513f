// The least that a correct pergolt run must do, as system calls: read the
// configuration once, read the image up to the block's end, check the
// signature, write the block back and make it durable. Nothing is parsed.
// A run of pergolt is measured against this.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr long kBlockOffset = 59;
constexpr long kBlockEnd = 1221;
constexpr unsigned long kBlockSize = kBlockEnd - kBlockOffset;

bool ReadConfiguration(const char* name) {
  int fd = open(name, O_RDONLY);
  if (fd < 0) return false;
  static char buffer[1 << 16];
  ssize_t got;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) {
  }
  close(fd);
  return got == 0;
}

bool WriteBlockBack(const char* name) {
  int fd = open(name, O_RDWR);
  if (fd < 0) return false;
  static char image[kBlockEnd];
  bool ok = pread(fd, image, sizeof image, 0) == kBlockEnd &&
            std::memcmp(image + kBlockOffset, "TALVEN19", 8) == 0 &&
            pwrite(fd, image + kBlockOffset, kBlockSize, kBlockOffset) ==
                static_cast<ssize_t>(kBlockSize) &&
            fsync(fd) == 0;
  return close(fd) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  return ReadConfiguration(argv[2]) && WriteBlockBack(argv[1]) ? 0 : 1;
}
