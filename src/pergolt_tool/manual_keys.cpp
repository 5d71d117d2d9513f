// Writes a manual page with its key list taken from the field table: the
// page's roff comment line `marker` becomes one entry a key, grouped.
// Run by the build, so that the page can never list other keys or other
// limits than the programs take.
#include <cstdio>
#include <string>

#include "pergolt_tool/key_list.h"

namespace {

bool ReadPage(const char* name, std::string& page) {
  std::FILE* in = std::fopen(name, "rb");
  if (in == nullptr) return false;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) page.append(buffer, n);
  bool read = std::ferror(in) == 0;
  return std::fclose(in) == 0 && read;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: manual_keys PAGE OUTPUT\n");
    return 64;
  }
  std::string page;
  if (!ReadPage(argv[1], page)) {
    std::perror(argv[1]);
    return 66;
  }
  const std::string marker = ".\\\" The keys from the field table\n";
  std::size_t at = page.find(marker);
  if (at == std::string::npos || page.find(marker, at + 1) != std::string::npos) {
    std::fprintf(stderr, "%s: no single line %s", argv[1], marker.c_str());
    return 65;
  }
  page.replace(at, marker.size(), pergolt_tool::KeysAsRoff());
  std::FILE* out = std::fopen(argv[2], "wb");
  bool written = out != nullptr && std::fwrite(page.data(), 1, page.size(), out) == page.size();
  if (out == nullptr || std::fclose(out) != 0 || !written) {
    std::perror(argv[2]);
    return 73;
  }
  return 0;
}
