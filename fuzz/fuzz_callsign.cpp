// Arbitrary texts and bytes through the callsign record and the path list.
#include <cstring>

#include "ascii/ascii.h"
#include "callsign/callsign.h"
#include "callsign/path_list.h"
#include "fuzz_support.h"

namespace {

// The record starts out holding fuzz bytes, so the checks can tell a field that Parse wrote from
// one it left alone. Empty text must return 0 and change none of the record's bytes.
void CheckParse(const char* text, const std::uint8_t* start) {
  callsign::Callsign record;
  std::memcpy(&record, start, callsign::kCallsignBytes);
  callsign::Callsign before = record;
  int result = record.Parse(text);
  REQUIRE(result == 0 || result == 1);
  if (text[0] == '\0') {
    REQUIRE(result == 0 && std::memcmp(&record, &before, callsign::kCallsignBytes) == 0);
    return;
  }
  for (std::uint8_t c : record.call) {
    REQUIRE(!(c >= 'a' && c <= 'z'));
    REQUIRE(c == ' ' || !ascii::IsBlank(static_cast<char>(c)));
    REQUIRE(c != '-' && c != '\0');
  }
  // With 1, the SSID bits outside kSsidBits must equal kSsidBase. With 0 the old SSID byte stays,
  // though the call must pass the checks above either way.
  if (result == 1) {
    REQUIRE((record.ssid & ~callsign::kSsidBits) == callsign::kSsidBase);
  } else {
    REQUIRE(record.ssid == before.ssid);
  }
}

// The eight '#' bytes past kCallsignTextSize are a guard: a Format that writes too far changes one
// of them.
void CheckFormat(const callsign::Callsign& record) {
  char text[callsign::kCallsignTextSize + 8];
  std::memset(text, '#', sizeof text);
  REQUIRE(record.Format(text, true) == text);
  REQUIRE(std::strlen(text) <= callsign::kCallsignTextSize - 1);
  for (std::size_t i = callsign::kCallsignTextSize; i < sizeof text; ++i) REQUIRE(text[i] == '#');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < callsign::kPathListBytes) return 0;
  // The first 57 bytes are a list (and records), the rest is text.
  const std::uint8_t* bytes = data;
  char text[1024];
  std::size_t length = size - callsign::kPathListBytes < sizeof text - 1
                           ? size - callsign::kPathListBytes
                           : sizeof text - 1;
  std::memcpy(text, data + callsign::kPathListBytes, length);
  text[length] = '\0';
  // A zero byte in the input ends the text early, so the length is measured again; the copy into
  // `split` and the field check rely on it.
  length = std::strlen(text);

  CheckParse(text, bytes);
  callsign::Callsign loaded;
  loaded.Load(bytes);
  REQUIRE((loaded.ssid & ~callsign::kSsidBits) == 0);
  CheckFormat(loaded);
  // Load must clear the bits outside kSsidBits, so this raw copy is what brings Format an SSID
  // byte with those bits set.
  callsign::Callsign raw;
  std::memcpy(&raw, bytes, callsign::kCallsignBytes);
  CheckFormat(raw);

  callsign::PathList list;
  std::memcpy(&list, bytes, callsign::kPathListBytes);
  char formatted[callsign::kPathTextSize + 8];
  std::memset(formatted, '#', sizeof formatted);
  int has_entries = callsign::FormatPathList(list, formatted);
  REQUIRE(has_entries == (list.entries[0].call[0] != 0 ? 1 : 0));
  REQUIRE(std::strlen(formatted) <= callsign::kPathTextSize - 1);
  for (std::size_t i = callsign::kPathTextSize; i < sizeof formatted; ++i)
    REQUIRE(formatted[i] == '#');

  callsign::PathList parsed = list;
  char split[sizeof text];
  std::memcpy(split, text, length + 1);
  int filled = callsign::ParsePathList(split, parsed);
  // Commas alone make no field: ",," gives 2 < 2, false, while ",A" gives 1 < 2, true.
  bool has_field = std::strspn(text, ",") < length;
  REQUIRE(filled == (has_field ? 1 : 0));
  if (filled == 0) REQUIRE(std::strcmp(split, text) == 0);
  REQUIRE(parsed.terminator == (filled ? 0 : list.terminator));
  // Counted independently of the parser. Runs of commas are skipped, so "A,,B" has two fields, and
  // the entries from index 2 on must be cleared.
  std::size_t fields = 0;
  for (const char* p = text; *p != '\0';) {
    while (*p == ',') ++p;
    if (*p == '\0') break;
    ++fields;
    while (*p != '\0' && *p != ',') ++p;
  }
  for (std::size_t i = 0; i < callsign::kPathEntries; ++i) {
    if (i >= fields) {
      // Entries not filled are cleared but keep their SSID bytes.
      REQUIRE(std::memcmp(parsed.entries[i].call, "\0\0\0\0\0\0", callsign::kCallsignChars) == 0);
      REQUIRE(parsed.entries[i].ssid == list.entries[i].ssid);
    }
  }
  return 0;
}
