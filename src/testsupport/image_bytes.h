// A firmware image as the tests hold it, the string of its bytes: where a
// field and the block lie in it.
#ifndef PERGOLT_TESTSUPPORT_IMAGE_BYTES_H_
#define PERGOLT_TESTSUPPORT_IMAGE_BYTES_H_

#include <string>

#include "image/config_block.h"
#include "image/fields.h"

namespace testsupport {

// The field's bytes in `image`, all of its width.
std::string GetField(const std::string& image, const image::Field& f);
std::string GetField(const std::string& image, const char* key);

// Writes `bytes` into the image from the start of the field of `key`; they
// must fit the field.
void SetField(std::string& image, const char* key, const std::string& bytes);

// The block that `image` holds, as a load would read it.
image::ConfigBlock BlockOf(const std::string& image);

}  // namespace testsupport

#endif  // PERGOLT_TESTSUPPORT_IMAGE_BYTES_H_
