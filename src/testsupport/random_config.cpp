/*
 * Builds a random configuration by walking the field table and asking the caller's maker for a
 * value that suits each field's kind.
 */
#include "testsupport/random_config.h"

#include "image/fields.h"

namespace testsupport {

std::string RandomConfiguration(std::mt19937& random, const ValueMakers& make) {
  std::string config;
  for (const image::Field& f : image::kFields) {
    // A remainder of 0 drops the key, one case in three; the same generator state and makers give
    // the same choice again.
    if (random() % 3 == 0) continue;
    std::string value;
    switch (f.kind) {
      case image::FieldKind::kCallsign:
      case image::FieldKind::kAlias:
        value = make.callsign();
        break;
      case image::FieldKind::kPath:
        value = make.path();
        break;
      case image::FieldKind::kNumber8:
      case image::FieldKind::kNumber16:
        value = make.number();
        break;
      case image::FieldKind::kText:
        value = make.text();
        break;
    }
    // An empty std::function tests false, and calling it would throw.
    config += std::string(f.key) + (make.separator ? make.separator() : " = ") + value + "\n";
  }
  return config;
}

}  // namespace testsupport
