// Writing an image's fields as a configuration file that pergolt reads back.
#ifndef PERGOLT_TOOLCORE_EXPORT_TEXT_H_
#define PERGOLT_TOOLCORE_EXPORT_TEXT_H_

#include <string>
#include <vector>

#include "image/config_block.h"
#include "image/fields.h"
#include "sha256/sha256.h"

namespace pergolt_tool {

// The line that sets `f` to `value`, as an export writes it: bytes that
// would end the line or the file become '?'.
std::string KeyLine(const image::Field& f, const std::string& value);

// The comment line above a key in an export: its label, what it is and
// what its value may be, from the field table.
std::string KeyComment(const image::Field& f);

// All 51 keys in the merge's order, one "Key = value" line each below its
// comment, under a header comment naming the image, its length and its
// SHA-256 (of `image_bytes`, the whole image).
std::string ExportText(const image::ConfigBlock& block, const std::string& image_name,
                       const std::string& image_bytes);
// The same, with the image's length and digest already known.
std::string ExportText(const image::ConfigBlock& block, const std::string& image_name,
                       std::int64_t image_length, const sha256::Digest& image_sha);

struct Inexact {
  const image::Field* field;
  std::string what;  // what will differ
};

// Which fields `text` does not bring back, of all 51 or of `fields`. Found
// by running the merge itself: into a copy of the block, where every byte
// must come back, and into two other blocks, where every field must come
// back as it shows.
std::vector<Inexact> CheckExport(const std::string& text, const image::ConfigBlock& block,
                                 const std::vector<const image::Field*>* fields = nullptr);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_EXPORT_TEXT_H_
