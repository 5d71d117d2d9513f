// get: the values of some keys of an image, one a line.
#include <cstdio>

#include "pergolt_tool/commands.h"
#include "printable/printable.h"
#include "toolcore/exit_status.h"
#include "toolcore/inputs.h"
#include "toolcore/render.h"
#include "toolcore/site_table.h"

namespace pergolt_tool {

// Looks up all the requested keys before it opens the image, so an unknown key ends in kUsageError
// before any value is printed, and an image that cannot be read ends in kFailed. The values then
// come out in the order they were asked for, inside one JSON object or as one escaped line each.
int RunGet(const Args& args) {
  std::vector<const image::Field*> keys;
  for (std::size_t i = 1; i < args.files.size(); ++i) {
    const image::Field* f = FieldOrError(args.files[i]);
    if (f == nullptr) return kUsageError;
    keys.push_back(f);
  }
  image::ConfigBlock block;
  if (!ReadImage(args.files[0], block, nullptr, args.base)) return kFailed;
  if (args.json) {
    std::printf("{\"image\": %s, \"values\": [", JsonString(args.files[0]).c_str());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      bool masked = keys[i]->secret && !args.reveal_secrets;
      std::printf("%s\n  {\"key\": \"%s\", \"kind\": \"%s\", \"value\": %s}", i == 0 ? "" : ",",
                  keys[i]->key, image::FieldKindName(keys[i]->kind),
                  JsonValue(*keys[i], block, masked).c_str());
    }
    std::printf("\n]}\n");
    return kClean;
  }
  for (const image::Field* f : keys) {
    // Masking replaces the value before Escaped sees it, so a hidden secret is not even read here.
    bool masked = f->secret && !args.reveal_secrets;
    std::printf("%s\n", masked ? kMasked : printable::Escaped(FieldValue(*f, block)).c_str());
  }
  return kClean;
}

}  // namespace pergolt_tool
