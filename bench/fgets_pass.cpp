// One pass over a file by lines, with fgets into a 256-byte buffer: what
// reading a large configuration once costs through the C library, the
// yardstick for pergolt's one pass over it.
#include <cstdio>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::FILE* file = std::fopen(argv[1], "r");
  if (file == nullptr) return 1;
  char line[256];
  unsigned long lines = 0;
  while (std::fgets(line, sizeof line, file) != nullptr) ++lines;
  std::fclose(file);
  return lines > 0 ? 0 : 1;
}
