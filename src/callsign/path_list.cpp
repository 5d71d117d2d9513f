#include "callsign/path_list.h"

#include <cstring>

#include "textconfig/ascii.h"

int ParsePathList(char* text, PathList& list) {
  for (auto& entry : list.entries) std::memset(entry.call, 0, kCallsignChars);

  char* cursor = text;
  while (*cursor == ',') ++cursor;
  if (*cursor == '\0') return 0;

  // One record serves every field and Parse's verdict is not consulted, so a
  // refused or blank field repeats what the record held before. Images in
  // use were written that way; keep it.
  Callsign record;
  std::size_t filled = 0;
  while (*cursor != '\0' && filled < kPathEntries) {
    char* field = cursor;
    while (*cursor != '\0' && *cursor != ',') ++cursor;
    if (*cursor == ',') *cursor++ = '\0';
    while (ascii::IsBlank(*field)) ++field;
    record.Parse(field);
    list.entries[filled++] = record;
    while (*cursor == ',') ++cursor;
  }
  list.terminator = 0;
  return 1;
}

int FormatPathList(const PathList& list, char* text) {
  text[0] = '\0';
  if (list.entries[0].Empty()) return 0;
  std::size_t length = 0;
  for (std::size_t i = 0; i < kPathEntries && !list.entries[i].Empty(); ++i) {
    std::uint8_t field[kCallsignBytes];
    list.entries[i].Store(field, kCallsignBytes);
    Callsign record;
    record.Load(field);
    char form[kCallsignTextSize];
    record.Format(form, true);
    if (i > 0) text[length++] = ',';
    std::size_t n = std::strlen(form);
    std::memcpy(text + length, form, n + 1);
    length += n;
  }
  return 1;
}
