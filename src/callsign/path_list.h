// A list of up to eight callsigns as the block stores it: eight records and a
// closing byte. The list ends at the first record whose first byte is zero.
#ifndef PERGOLT_CALLSIGN_PATH_LIST_H_
#define PERGOLT_CALLSIGN_PATH_LIST_H_

#include <cstddef>

#include "callsign/callsign.h"

namespace callsign {

inline constexpr std::size_t kPathEntries = 8;
inline constexpr std::size_t kPathListBytes = 57;
// Eight forms of nine characters, seven commas and the terminator.
inline constexpr std::size_t kPathTextSize = 80;

struct PathList {
  Callsign entries[kPathEntries];
  std::uint8_t terminator = 0;
};

static_assert(sizeof(PathList) == kPathListBytes);
static_assert(std::is_trivially_copyable_v<PathList>);

// Fills the list from comma-separated text, splitting `text` in place. Every
// entry's characters are cleared first; entries not filled keep their SSID
// bytes. 1 when the text held at least one field, else 0 (text unchanged).
int ParsePathList(char* text, PathList& list);

// One field of a list's text, as ParsePathList takes it: the run between
// commas from `begin` to `end`, and `text`, where its callsign text starts
// (leading white space skipped).
struct PathField {
  const char* begin;
  const char* end;
  const char* text;
};

// The next field at or after `cursor`, which moves past it and its comma;
// false when no field is left. Every field, those after the eighth too.
bool NextPathField(const char*& cursor, PathField& field);

// Writes the entries' text forms joined by commas into kPathTextSize bytes;
// 1 when the list has an entry, 0 (and the empty text) when it has none.
int FormatPathList(const PathList& list, char* text);

}  // namespace callsign

#endif  // PERGOLT_CALLSIGN_PATH_LIST_H_
