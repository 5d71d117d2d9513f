#include "store/memory_image.h"

#include <cstring>

#include "store/steps.h"

namespace store {

int MemoryImage::Check() {
  const char* signature = nullptr;
  if (stored_) {
    signature = reinterpret_cast<const char*>(block_.bytes);
  } else if (bytes_->size() >= image::kBlockOffset + image::kSignatureSize) {
    signature = bytes_->data() + image::kBlockOffset;
  }
  bool match =
      signature != nullptr && std::memcmp(signature, image::kSignature, image::kSignatureSize) == 0;
  return match ? kSuccess : kSignatureMismatch;
}

bool MemoryImage::Load(image::ConfigBlock& block) {
  if (stored_) {
    block = block_;
    return true;
  }
  std::size_t got = 0;
  if (bytes_->size() > image::kBlockOffset) {
    got = bytes_->size() - image::kBlockOffset;
    if (got > image::kBlockSize) got = image::kBlockSize;
    std::memcpy(block.bytes, bytes_->data() + image::kBlockOffset, got);
  }
  std::memset(block.bytes + got, 0, image::kBlockSize - got);
  return true;
}

bool MemoryImage::Store(const image::ConfigBlock& block) {
  block_ = block;
  stored_ = true;
  return true;
}

const image::ImageFile& MemoryImage::file() const {
  static const image::ImageFile closed;
  return closed;
}

std::string MemoryImage::Bytes() const {
  std::string bytes = *bytes_;
  if (!stored_) return bytes;
  if (bytes.size() < image::kBlockEnd) bytes.resize(image::kBlockEnd, '\0');
  std::memcpy(bytes.data() + image::kBlockOffset, block_.bytes, image::kBlockSize);
  return bytes;
}

}  // namespace store
