// The fields of an image, as show lists them and the page opens them.
#include <cstdio>

#include "toolcore/exit_status.h"
#include "toolcore/inputs.h"
#include "toolcore/key_list.h"
#include "toolcore/operations.h"
#include "toolcore/render.h"

namespace pergolt_tool {

// The image is read before anything is printed, so a failed read leaves no half-written document
// on standard output. Both forms walk the fields in kBlockOrder and decide on masking for each
// one. Flags are shown but do not change the status, which is kClean once the image is read.
int ShowImage(const std::string& image, const std::string& base, bool json, bool reveal_secrets) {
  image::ConfigBlock block;
  std::int64_t length = 0;
  ImageFacts facts;
  if (!ReadImage(image, block, &length, base, &facts)) return kFailed;
  WarnIfShort(image, length);
  if (json) {
    std::printf("{\"image\": %s, \"length\": %lld, \"fields\": [", JsonString(image).c_str(),
                static_cast<long long>(length));
    // Printed before each object, not after it, so that no comma follows the last one.
    const char* separator = "\n";
    for (const image::Field* f : image::kBlockOrder) {
      bool masked = f->secret && !reveal_secrets;
      std::string value = JsonValue(*f, block, masked);
      std::printf(
          "%s  {\"key\": \"%s\", \"kind\": \"%s\", \"offset\": %u, \"width\": %u, "
          "\"value\": %s, \"flags\": [",
          separator, f->key, image::FieldKindName(f->kind), unsigned{f->offset}, unsigned{f->width},
          value.c_str());
      const char* comma = "";
      for (const auto& flag : Flags(*f, block)) {
        std::printf("%s%s", comma, JsonString(flag).c_str());
        comma = ", ";
      }
      std::printf("], \"secret\": %s, %s}", f->secret ? "true" : "false",
                  WordsAsJsonMembers(*f).c_str());
      separator = ",\n";
    }
    // After the fields, where readers of the older documents look no more.
    std::printf("\n], \"format\": \"%s\", \"base\": %llu}\n", loadfile::FormatName(facts.format),
                static_cast<unsigned long long>(facts.base));
    return kClean;
  }
  std::printf("%s: %s image", image.c_str(), image::kFirmwareName);
  // Any format other than binary and Intel HEX is called S-records here, so a new one needs its
  // own name.
  if (facts.format != loadfile::Format::kBinary) {
    std::printf(" in %s from address 0x%llX",
                facts.format == loadfile::Format::kIntelHex ? "Intel HEX" : "S-records",
                static_cast<unsigned long long>(facts.base));
  }
  std::printf("\n");
  for (const image::Field* f : image::kBlockOrder) {
    bool masked = f->secret && !reveal_secrets;
    std::printf("%-22s %-8s %s\n", f->key, image::FieldKindName(f->kind),
                Shown(*f, block, masked).c_str());
    // The 31 columns are the key's 22, a space and the kind's 8; one more space puts the note
    // under the value.
    for (const auto& flag : Flags(*f, block)) std::printf("%-31s note: %s\n", "", flag.c_str());
  }
  return kClean;
}

}  // namespace pergolt_tool
