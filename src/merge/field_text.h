// A field's value as a configuration file writes it, from the field's own
// bytes: the text that the merge offers as a key's default, and that the
// pergolt-tool shows, exports and compares.
#ifndef PERGOLT_MERGE_FIELD_TEXT_H_
#define PERGOLT_MERGE_FIELD_TEXT_H_

#include <cstddef>

#include "image/config_block.h"
#include "image/fields.h"

namespace merge {

// Room for any field's text form and its terminator.
inline constexpr std::size_t kFieldTextSize = image::kValueBufferSize;

// Writes the text form of `f` as `block` holds it and returns its length:
// - a callsign as CALL or CALL-n, read through the codec with its SSID;
// - the alias as its characters up to the first blank;
// - a list as its entries' forms joined by commas, empty for an empty list;
// - a number in decimal;
// - a text up to its first zero byte, or its whole width when it has none.
// Bytes are given as they are; no form is longer than a key's value may be.
std::size_t FieldText(const image::Field& f, const image::ConfigBlock& block,
                      char (&text)[kFieldTextSize]);

}  // namespace merge

#endif  // PERGOLT_MERGE_FIELD_TEXT_H_
