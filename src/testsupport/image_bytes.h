// A firmware image as the tests hold it, the string of its bytes: where a
// field and the block lie in it.
#ifndef PERGOLT_TESTSUPPORT_IMAGE_BYTES_H_
#define PERGOLT_TESTSUPPORT_IMAGE_BYTES_H_

#include <string>
#include <vector>

#include "image/config_block.h"
#include "image/fields.h"

namespace testsupport {

// The field's bytes in `image`, all of its width.
std::string GetField(const std::string& image, const image::Field& f);
std::string GetField(const std::string& image, const char* key);

// Writes `bytes` into the image from the start of the field of `key`; they
// must fit the field.
void SetField(std::string& image, const char* key, const std::string& bytes);

// The same in a block that a test holds.
std::string GetField(const image::ConfigBlock& block, const char* key);
void SetField(image::ConfigBlock& block, const char* key, const std::string& bytes);

// The block that `image` holds, as a load would read it.
image::ConfigBlock BlockOf(const std::string& image);

// The keys of the texts, in the order the merge reads them. A run notes each
// text that its configuration leaves out, so most tests set them all.
const std::vector<std::string>& TextKeys();
// A line "KEY = `value`" for each text key but `except`.
std::string SetTexts(const std::string& value, const std::string& except = "");

}  // namespace testsupport

#endif  // PERGOLT_TESTSUPPORT_IMAGE_BYTES_H_
