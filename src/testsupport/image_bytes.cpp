#include "testsupport/image_bytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace testsupport {

std::string GetField(const std::string& image, const image::Field& f) {
  return image.substr(image::kBlockOffset + f.offset, f.width);
}

std::string GetField(const std::string& image, const char* key) {
  const image::Field* f = image::FindField(key);
  EXPECT_NE(f, nullptr) << key;
  return f != nullptr ? GetField(image, *f) : std::string();
}

void SetField(std::string& image, const char* key, const std::string& bytes) {
  const image::Field* f = image::FindField(key);
  ASSERT_NE(f, nullptr) << key;
  ASSERT_LE(bytes.size(), f->width) << key;
  image.replace(image::kBlockOffset + f->offset, bytes.size(), bytes);
}

image::ConfigBlock BlockOf(const std::string& image) {
  image::ConfigBlock block;
  if (image.size() >= image::kBlockEnd) {
    std::memcpy(block.bytes, image.data() + image::kBlockOffset, image::kBlockSize);
  } else {
    ADD_FAILURE() << "an image of " << image.size() << " bytes holds no whole block";
  }
  return block;
}

}  // namespace testsupport
