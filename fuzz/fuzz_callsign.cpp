// Arbitrary texts and bytes through the callsign record and the path list.
#include <cstring>

#include "callsign/callsign.h"
#include "callsign/path_list.h"
#include "fuzz_support.h"
#include "textconfig/ascii.h"

namespace {

void CheckParse(const char* text, const std::uint8_t* start) {
  Callsign record;
  std::memcpy(&record, start, kCallsignBytes);
  Callsign before = record;
  int result = record.Parse(text);
  REQUIRE(result == 0 || result == 1);
  if (text[0] == '\0') {
    REQUIRE(result == 0 && std::memcmp(&record, &before, kCallsignBytes) == 0);
    return;
  }
  for (std::uint8_t c : record.call) {
    REQUIRE(!(c >= 'a' && c <= 'z'));
    REQUIRE(c == ' ' || !ascii::IsBlank(static_cast<char>(c)));
    REQUIRE(c != '-' && c != '\0');
  }
  if (result == 1) {
    REQUIRE((record.ssid & ~kSsidBits) == kSsidBase);
  } else {
    REQUIRE(record.ssid == before.ssid);
  }
}

void CheckFormat(const Callsign& record) {
  char text[kCallsignTextSize + 8];
  std::memset(text, '#', sizeof text);
  REQUIRE(record.Format(text, true) == text);
  REQUIRE(std::strlen(text) <= kCallsignTextSize - 1);
  for (std::size_t i = kCallsignTextSize; i < sizeof text; ++i) REQUIRE(text[i] == '#');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kPathListBytes) return 0;
  // The first 57 bytes are a list (and records), the rest is text.
  const std::uint8_t* bytes = data;
  char text[1024];
  std::size_t length =
      size - kPathListBytes < sizeof text - 1 ? size - kPathListBytes : sizeof text - 1;
  std::memcpy(text, data + kPathListBytes, length);
  text[length] = '\0';
  length = std::strlen(text);

  CheckParse(text, bytes);
  Callsign loaded;
  loaded.Load(bytes);
  REQUIRE((loaded.ssid & ~kSsidBits) == 0);
  CheckFormat(loaded);
  Callsign raw;
  std::memcpy(&raw, bytes, kCallsignBytes);
  CheckFormat(raw);

  PathList list;
  std::memcpy(&list, bytes, kPathListBytes);
  char formatted[kPathTextSize + 8];
  std::memset(formatted, '#', sizeof formatted);
  int has_entries = FormatPathList(list, formatted);
  REQUIRE(has_entries == (list.entries[0].call[0] != 0 ? 1 : 0));
  REQUIRE(std::strlen(formatted) <= kPathTextSize - 1);
  for (std::size_t i = kPathTextSize; i < sizeof formatted; ++i) REQUIRE(formatted[i] == '#');

  PathList parsed = list;
  char split[sizeof text];
  std::memcpy(split, text, length + 1);
  int filled = ParsePathList(split, parsed);
  bool has_field = std::strspn(text, ",") < length;
  REQUIRE(filled == (has_field ? 1 : 0));
  if (filled == 0) REQUIRE(std::strcmp(split, text) == 0);
  REQUIRE(parsed.terminator == (filled ? 0 : list.terminator));
  std::size_t fields = 0;
  for (const char* p = text; *p != '\0';) {
    while (*p == ',') ++p;
    if (*p == '\0') break;
    ++fields;
    while (*p != '\0' && *p != ',') ++p;
  }
  for (std::size_t i = 0; i < kPathEntries; ++i) {
    if (i >= fields) {
      // Entries not filled are cleared but keep their SSID bytes.
      REQUIRE(std::memcmp(parsed.entries[i].call, "\0\0\0\0\0\0", kCallsignChars) == 0);
      REQUIRE(parsed.entries[i].ssid == list.entries[i].ssid);
    }
  }
  return 0;
}
