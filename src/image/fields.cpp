#include "image/fields.h"

#include <cstring>

#include "ascii/ascii.h"

namespace image {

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

std::uint16_t ReadNumber(const ConfigBlock& block, const Field& f) {
  return f.kind == FieldKind::kNumber8 ? block.bytes[f.offset] : ReadNumber16(block, f.offset);
}

void WriteNumber(ConfigBlock& block, const Field& f, std::uint32_t value) {
  // The casts keep the low 8 or 16 bits: no range is tested.
  if (f.kind == FieldKind::kNumber8) {
    block.bytes[f.offset] = static_cast<std::uint8_t>(value);
  } else {
    WriteNumber16(block, f.offset, static_cast<std::uint16_t>(value));
  }
}

}  // namespace image
