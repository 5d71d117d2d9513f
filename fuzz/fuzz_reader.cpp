// Arbitrary configuration texts, looked up from memory for every key of the
// block and for a few keys, sections and sizes taken from the input itself;
// a sample of them from a file too, which must answer the same; and all of
// those keys in one pass, which must answer as each key's own lookup.
#include <cstring>

#include "ascii/ascii.h"
#include "fuzz_support.h"
#include "image/fields.h"
#include "textconfig/key_pass.h"
#include "textconfig/reader.h"

namespace {

using textconfig::Source;

constexpr char kGuard = '\x5A';
constexpr char kDefault[] = "DEF";

struct Answer {
  int result;
  std::uint32_t line;
  char dest[300];
};

// One lookup, checked against the rules that hold for any text.
void LookUp(const char* section, const char* key, unsigned size, const Source& source,
            Answer& answer) {
  char* dest = answer.dest;
  std::memset(dest, kGuard, sizeof answer.dest);
  textconfig::LookupTrace trace;
  int result = textconfig::GetProfileText(section, key, kDefault, dest, size, source, &trace);
  answer.result = result;
  answer.line = trace.line_number;
  REQUIRE(result == -1 || result == 0 || result == 1);
  for (std::size_t i = size + 1; i < sizeof answer.dest; ++i) REQUIRE(dest[i] == kGuard);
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
}

void CheckLookup(const char* section, const char* key, unsigned size, const Source& memory,
                 const Source* file) {
  Answer first, again;
  LookUp(section, key, size, memory, first);
  // Lookups keep nothing between them: the same lookup gives the same answer.
  LookUp(section, key, size, memory, again);
  REQUIRE(again.result == first.result && again.line == first.line);
  REQUIRE(std::memcmp(again.dest, first.dest, sizeof first.dest) == 0);
  if (file != nullptr) {
    Answer from_file;
    LookUp(section, key, size, *file, from_file);
    REQUIRE(from_file.result == first.result && from_file.line == first.line);
    REQUIRE(std::memcmp(from_file.dest, first.dest, sizeof first.dest) == 0);
  }
}

// The number lookup hands out what the text lookup gives and converts it.
void CheckNumber(const char* key, const Source& memory, const Source* file) {
  textconfig::NumberText taken;
  std::int32_t number = textconfig::GetProfileNumber("", key, 7, memory, taken);
  char text[textconfig::kNumberSize + 1];
  int result = textconfig::GetProfileText("", key, "", text, textconfig::kNumberSize, memory);
  REQUIRE(taken.result == result);
  REQUIRE(std::strcmp(taken.text, text) == 0);
  REQUIRE(number == (result == 0 ? 7 : ascii::ParseDecimal(text)));
  textconfig::NumberText from_file;
  if (file != nullptr)
    REQUIRE(textconfig::GetProfileNumber("", key, 7, *file, from_file) == number);
}

// The one pass for all `count` keys gives, key by key, each lookup's answer.
void CheckPass(const textconfig::KeyQuery* queries, std::size_t count, const Source& memory) {
  textconfig::FoundKey found[textconfig::kMaxPassKeys];
  textconfig::FindKeys(memory, queries, count, found);
  for (std::size_t i = 0; i < count; ++i) {
    Answer alone, by_pass;
    LookUp("", queries[i].key, queries[i].size, memory, alone);
    std::memset(by_pass.dest, kGuard, sizeof by_pass.dest);
    REQUIRE(textconfig::TakeText(found[i], kDefault, by_pass.dest) == alone.result);
    REQUIRE(found[i].line_number == alone.line);
    REQUIRE(std::memcmp(by_pass.dest, alone.dest, sizeof alone.dest) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text = fuzz::TextOf(data, size);
  const Source memory = Source::Memory(text.data(), text.size());
  const Source file = Source::File(fuzz::ScratchFile());
  const Source* also_file = nullptr;
  if (fuzz::Sampled(data, size)) {
    fuzz::WriteScratch(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    also_file = &file;
  }
  textconfig::KeyQuery queries[image::kFieldCount + 3];
  std::size_t count = 0;
  for (const image::Field& f : image::kFields) {
    CheckLookup("", f.key, f.lookup_size, memory, also_file);
    CheckNumber(f.key, memory, also_file);
    queries[count++] = {f.key, f.lookup_size};
  }
  // A few keys, sections and sizes from the input's own bytes.
  fuzz::Input in{data, size};
  char keys[3][40];
  for (int i = 0; i < 3 && in.size > 0; ++i) {
    char section[140];
    in.Text(keys[i], sizeof keys[i] - 1);
    in.Text(section, (in.Byte() & 1) ? 0 : sizeof section - 1);
    unsigned lookup_size = in.Byte();
    CheckLookup(section, keys[i], lookup_size, memory, also_file);
    queries[count++] = {keys[i], lookup_size};
  }
  CheckPass(queries, count, memory);
  return 0;
}
