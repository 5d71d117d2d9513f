#include "image/fields.h"

#include <cstring>

#include "textconfig/ascii.h"

const Field* FindField(const char* key) {
  std::size_t n = std::strlen(key);
  for (const Field& f : kFields) {
    if (std::strlen(f.key) == n && ascii::EqualIgnoringCase(f.key, key, n)) return &f;
  }
  return nullptr;
}

const char* FieldKindName(FieldKind kind) {
  switch (kind) {
    case FieldKind::kCallsign:
      return "callsign";
    case FieldKind::kAlias:
      return "alias";
    case FieldKind::kPath:
      return "path";
    case FieldKind::kNumber8:
      return "number8";
    case FieldKind::kNumber16:
      return "number16";
    case FieldKind::kText:
      return "text";
  }
  return "?";
}
