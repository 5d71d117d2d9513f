#include "callsign/path_list.h"

#include <cstring>

#include "ascii/ascii.h"

namespace callsign {

bool NextPathField(const char*& cursor, PathField& field) {
  while (*cursor == ',') ++cursor;
  if (*cursor == '\0') return false;
  field.begin = cursor;
  while (*cursor != '\0' && *cursor != ',') ++cursor;
  field.end = cursor;
  if (*cursor == ',') ++cursor;
  field.text = field.begin;
  while (field.text < field.end && ascii::IsBlank(*field.text)) ++field.text;
  return true;
}

int ParsePathList(char* text, PathList& list) {
  for (auto& entry : list.entries) std::memset(entry.call, 0, kCallsignChars);

  const char* cursor = text;
  PathField field;
  if (!NextPathField(cursor, field)) return 0;

  // One record serves every field and Parse's verdict is not consulted, so a
  // refused or blank field repeats what the record held before. Images in
  // use were written that way; keep it.
  Callsign record;
  std::size_t filled = 0;
  do {
    // The field's comma is passed already: ending the field there is safe.
    text[field.end - text] = '\0';
    record.Parse(field.text);
    list.entries[filled++] = record;
  } while (filled < kPathEntries && NextPathField(cursor, field));
  list.terminator = 0;
  return 1;
}

int FormatPathList(const PathList& list, char* text) {
  text[0] = '\0';
  if (list.entries[0].Empty()) return 0;
  std::size_t length = 0;
  for (std::size_t i = 0; i < kPathEntries && !list.entries[i].Empty(); ++i) {
    // Format reads only the SSID bits of the byte, as a Load would leave it.
    char form[kCallsignTextSize];
    list.entries[i].Format(form, true);
    if (i > 0) text[length++] = ',';
    std::size_t n = std::strlen(form);
    std::memcpy(text + length, form, n + 1);
    length += n;
  }
  return 1;
}

}  // namespace callsign
