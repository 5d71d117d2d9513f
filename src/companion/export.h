// Writing an image's fields as a configuration file that pergolt reads back.
#ifndef PERGOLT_COMPANION_EXPORT_H_
#define PERGOLT_COMPANION_EXPORT_H_

#include <string>
#include <vector>

#include "image/config_block.h"
#include "image/fields.h"

namespace companion {

// All 51 keys in the merge's order, one "Key = value" line each, under a
// header comment naming the image.
std::string ExportText(const ConfigBlock& block, const std::string& image_name);

struct Inexact {
  const Field* field;
  std::string what;  // what will differ
};

// Which fields `text` does not bring back. Found by running the merge itself:
// into a copy of the block, where every byte must come back, and into two
// other blocks, where every field must come back as it shows.
std::vector<Inexact> CheckExport(const std::string& text, const ConfigBlock& block);

}  // namespace companion

#endif  // PERGOLT_COMPANION_EXPORT_H_
