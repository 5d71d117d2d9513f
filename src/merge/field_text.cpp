/*
 * Turns one field of the parameter block into terminated text and its length. FieldText finds the
 * field's bytes by offset and picks a helper by kind; callsigns, aliases and paths go through the
 * callsign codec, numbers and plain texts are handled here. No helper checks the buffer size for
 * itself at run time, as a compile-time check covers the widths.
 */
#include "merge/field_text.h"

#include <charconv>
#include <cstring>

#include "callsign/callsign.h"
#include "callsign/path_list.h"

namespace merge {
namespace {

// A text field's whole width, terminator or not, fits beside the codec's
// longest forms.
constexpr bool EveryFormFits() {
  for (const image::Field& f : image::kFields) {
    // A width equal to the buffer size is refused too, because TextForm adds a zero after a text
    // that fills its field.
    if (f.kind == image::FieldKind::kText && f.width >= kFieldTextSize) return false;
  }
  return callsign::kCallsignTextSize <= kFieldTextSize && callsign::kPathTextSize <= kFieldTextSize;
}
static_assert(EveryFormFits());

std::size_t CallsignForm(const std::uint8_t* field, char* text) {
  callsign::Callsign record;
  record.Load(field);
  return std::strlen(record.Format(text, true));
}

std::size_t AliasForm(const std::uint8_t* field, char* text) {
  return std::strlen(callsign::FormatCharacters(field, text));
}

std::size_t PathForm(const std::uint8_t* field, char* text) {
  callsign::PathList list;
  // The raw bytes are copied into a list object, so the codec works on a real PathList and the
  // block stays untouched.
  std::memcpy(&list, field, callsign::kPathListBytes);
  callsign::FormatPathList(list, text);
  return std::strlen(text);
}

std::size_t NumberForm(std::uint16_t value, char* text) {
  // Never fails: five digits at the most.
  char* end = std::to_chars(text, text + kFieldTextSize - 1, value).ptr;
  *end = '\0';
  // The length comes from the end pointer, since to_chars itself writes no terminator.
  return static_cast<std::size_t>(end - text);
}

// A field without a terminator is never read beyond its width.
std::size_t TextForm(const std::uint8_t* field, std::size_t width, char* text) {
  std::size_t length = 0;
  while (length < width && field[length] != 0) ++length;
  std::memcpy(text, field, length);
  text[length] = '\0';
  return length;
}

}  // namespace

std::size_t FieldText(const image::Field& f, const image::ConfigBlock& block,
                      char (&text)[kFieldTextSize]) {
  const std::uint8_t* field = block.bytes + f.offset;
  switch (f.kind) {
    case image::FieldKind::kCallsign:
      return CallsignForm(field, text);
    case image::FieldKind::kAlias:
      return AliasForm(field, text);
    case image::FieldKind::kPath:
      return PathForm(field, text);
    case image::FieldKind::kNumber8:
    case image::FieldKind::kNumber16:
      // ReadNumber gets the whole field description; the bytes 2C 01 of a two-byte number read as
      // 300, low byte first.
      return NumberForm(image::ReadNumber(block, f), text);
    case image::FieldKind::kText:
      return TextForm(field, f.width, text);
  }
  // Reached only if kind holds none of the listed values; the caller still gets an empty,
  // terminated text.
  text[0] = '\0';
  return 0;
}

}  // namespace merge
