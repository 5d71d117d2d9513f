#include "store/storage.h"

#include "store/steps.h"

namespace store {

int BinaryImage::Check() {
  if (!file_.Open(name_).ok()) return kSignatureMismatch;
  if (max_size_ >= 0 && file_.size() > max_size_) return kImageTooLarge;
  return image::CheckImageSignature(file_) == 0 ? kSuccess : kSignatureMismatch;
}

bool BinaryImage::Load(image::ConfigBlock& block) {
  return image::LoadConfigBlock(file_, block) == 0;
}

bool BinaryImage::Store(const image::ConfigBlock& block) {
  return image::StoreConfigBlock(name_, file_, block) == 0;
}

}  // namespace store
