// An image held in memory as the steps' storage: a command that makes new
// images from one it has read (build) runs the steps on the bytes it read,
// run after run, as pergolt runs them on a copy of the file, and writes the
// result only once every image is made.
#ifndef PERGOLT_STORE_MEMORY_IMAGE_H_
#define PERGOLT_STORE_MEMORY_IMAGE_H_

#include <string>

#include "image/config_block.h"
#include "image/image_file.h"
#include "store/storage.h"

namespace store {

class MemoryImage final : public Storage {
 public:
  // `bytes` is the image as read, kept by reference and never changed: the
  // stored block is held beside it, so that many images of one master cost
  // a block each until they are written.
  explicit MemoryImage(const std::string& bytes) : bytes_(&bytes) {}

  // kSuccess when bytes 59 to 66 hold the signature, else kSignatureMismatch.
  int Check() override;
  // The block as stored last, else as the bytes hold it; an image that ends
  // inside the block leaves the rest zero, as a binary image's load does.
  bool Load(image::ConfigBlock& block) override;
  bool Store(const image::ConfigBlock& block) override;
  // No file stands behind the image: a closed one.
  const image::ImageFile& file() const override;

  // The image's bytes with the block stored in place, a short image
  // lengthened to the block's end as a binary image's store lengthens it.
  std::string Bytes() const;

 private:
  const std::string* bytes_;
  image::ConfigBlock block_;
  bool stored_ = false;
};

}  // namespace store

#endif  // PERGOLT_STORE_MEMORY_IMAGE_H_
