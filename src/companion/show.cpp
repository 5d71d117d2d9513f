/*
 * Prints the fields of one image in block order, as a JSON document or as an aligned listing, each
 * with its flags. It returns 2 if the image cannot be read and 0 otherwise, whether or not there
 * are flags.
 */
#include <cstdio>

#include "companion/commands.h"
#include "companion/render.h"

namespace companion {

int RunShow(const Args& args) {
  const std::string& image = args.files[0];
  ConfigBlock block;
  if (!ReadImage(image, block)) return 2;
  auto order = FieldsInBlockOrder();
  if (args.json) {
    std::printf("{\"image\": %s, \"fields\": [", JsonString(image).c_str());
    // The comma is printed before each field but the first, so none trails the last.
    const char* separator = "\n";
    for (const Field* f : order) {
      bool masked = IsSecret(*f) && !args.reveal_secrets;
      // A masked value never reaches FieldValue; numbers go out bare, the rest as JSON strings.
      std::string value = masked         ? JsonString("********")
                          : IsNumber(*f) ? std::to_string(NumberValue(*f, block))
                                         : JsonString(FieldValue(*f, block));
      std::printf(
          "%s  {\"key\": \"%s\", \"kind\": \"%s\", \"offset\": %u, \"width\": %u, "
          "\"value\": %s, \"flags\": [",
          separator, f->key, FieldKindName(f->kind), unsigned{f->offset}, unsigned{f->width},
          value.c_str());
      const char* comma = "";
      for (const auto& flag : Flags(*f, block)) {
        std::printf("%s%s", comma, JsonString(flag).c_str());
        comma = ", ";
      }
      std::printf("]}");
      separator = ",\n";
    }
    std::printf("\n]}\n");
    return 0;
  }
  std::printf("%s: TALVEN 1.9 image\n", image.c_str());
  for (const Field* f : order) {
    bool masked = IsSecret(*f) && !args.reveal_secrets;
    std::printf("%-22s %-8s %s\n", f->key, FieldKindName(f->kind),
                Shown(*f, block, masked).c_str());
    // 31 columns are the key's 22, a blank and the kind's 8, so notes line up under the values.
    for (const auto& flag : Flags(*f, block)) std::printf("%-31s note: %s\n", "", flag.c_str());
  }
  return 0;
}

}  // namespace companion
