// Arbitrary file bytes, looked up for every key of the block and for a few
// keys, sections and sizes taken from the input itself.
#include <cstring>

#include "fuzz_support.h"
#include "image/fields.h"
#include "textconfig/reader.h"

namespace {

constexpr char kGuard = '\x5A';
constexpr char kDefault[] = "DEF";

void CheckLookup(const char* section, const char* key, unsigned size, const char* file) {
  char dest[300];
  std::memset(dest, kGuard, sizeof dest);
  textconfig::LookupTrace trace;
  int result = textconfig::GetProfileText(section, key, kDefault, dest, size, file, &trace);
  REQUIRE(result == -1 || result == 0 || result == 1);
  for (std::size_t i = size + 1; i < sizeof dest; ++i) REQUIRE(dest[i] == kGuard);
  const char* end = static_cast<const char*>(std::memchr(dest, '\0', size + 1));
  bool fits = std::strlen(kDefault) <= size;
  if (result == -1) REQUIRE(dest[0] == '\0');
  if (result == 1) {
    REQUIRE(end != nullptr && end > dest);
    REQUIRE(std::memchr(dest, '\n', static_cast<std::size_t>(end - dest)) == nullptr);
  }
  if (std::strlen(section) > textconfig::kMaxSectionLength) {
    REQUIRE(result == 0);
    for (std::size_t i = 0; i <= size; ++i) REQUIRE(dest[i] == kGuard);
  } else if (result == 0 && fits) {
    REQUIRE(end != nullptr);
  }
  if (result != 0) REQUIRE(trace.line_number >= 1);

  // Lookups keep nothing between them: the same lookup gives the same answer.
  char again[300];
  std::memset(again, kGuard, sizeof again);
  REQUIRE(textconfig::GetProfileText(section, key, kDefault, again, size, file) == result);
  REQUIRE(std::memcmp(dest, again, sizeof dest) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::WriteScratch(data, size);
  const char* file = fuzz::ScratchFile();
  for (const Field& f : kFields) {
    CheckLookup("", f.key, f.lookup_size, file);
    textconfig::GetProfileNumber("", f.key, 7, file);
  }
  // A few keys, sections and sizes from the input's own bytes.
  fuzz::Input in{data, size};
  for (int i = 0; i < 3 && in.size > 0; ++i) {
    char key[40], section[140];
    in.Text(key, sizeof key - 1);
    in.Text(section, (in.Byte() & 1) ? 0 : sizeof section - 1);
    unsigned lookup_size = in.Byte();
    CheckLookup(section, key, lookup_size, file);
  }
  return 0;
}
