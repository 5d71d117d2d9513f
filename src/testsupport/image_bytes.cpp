/*
 * Reads and writes the fields of a firmware image or of a bare block by key, for tests. A key is
 * looked up in the field table, and the field's offset counts from the start of the block, so
 * access to a whole image adds kBlockOffset while access to a block does not. An unknown key or an
 * oversized value fails the test without stopping it: reads then give an empty string and writes
 * change nothing.
 */
#include "testsupport/image_bytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace testsupport {

namespace {

// The field of `key`; fails the test on an unknown key.
const image::Field* Find(const char* key) {
  const image::Field* f = image::FindField(key);
  EXPECT_NE(f, nullptr) << key;
  return f;
}

// The field of `key` when `size` bytes fit it; fails the test when not.
const image::Field* FieldToSet(const char* key, std::size_t size) {
  const image::Field* f = Find(key);
  if (f == nullptr) return nullptr;
  // EXPECT_LE only records the failure and runs on, so the return below must itself hold back a
  // field that the bytes would overrun.
  EXPECT_LE(size, f->width) << key;
  return size <= f->width ? f : nullptr;
}

}  // namespace

// An image that ends before the field makes substr throw; one that ends inside it gives fewer
// bytes than the width.
std::string GetField(const std::string& image, const image::Field& f) {
  return image.substr(image::kBlockOffset + f.offset, f.width);
}

std::string GetField(const std::string& image, const char* key) {
  const image::Field* f = Find(key);
  return f != nullptr ? GetField(image, *f) : std::string();
}

std::string GetField(const image::ConfigBlock& block, const char* key) {
  const image::Field* f = Find(key);
  return f != nullptr
             ? std::string(reinterpret_cast<const char*>(block.bytes + f->offset), f->width)
             : std::string();
}

void SetField(std::string& image, const char* key, const std::string& bytes) {
  if (const image::Field* f = FieldToSet(key, bytes.size())) {
    // As many bytes go out as come in, so the image keeps its size, and a value shorter than the
    // field leaves the field's last bytes as they were.
    image.replace(image::kBlockOffset + f->offset, bytes.size(), bytes);
  }
}

void SetField(image::ConfigBlock& block, const char* key, const std::string& bytes) {
  if (const image::Field* f = FieldToSet(key, bytes.size())) {
    std::memcpy(block.bytes + f->offset, bytes.data(), bytes.size());
  }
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

const std::vector<std::string>& TextKeys() {
  // Built on the first call and kept, so the reference returned stays valid for later callers.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> texts;
    for (const image::Field& f : image::kFields) {
      if (f.kind == image::FieldKind::kText) texts.push_back(f.key);
    }
    return texts;
  }();
  return keys;
}

std::string SetTexts(const std::string& value, const std::string& except) {
  std::string lines;
  for (const std::string& key : TextKeys()) {
    if (key != except) lines += key + " = " + value + "\n";
  }
  return lines;
}

}  // namespace testsupport
