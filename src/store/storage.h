// The image of one run as the steps reach it: opened, locked and checked,
// its block loaded, and the block stored back into the very file that was
// checked. A binary image is the kind pergolt knows, written in place; a
// load file (pergolt-tool's) is text written anew beside its target.
#ifndef PERGOLT_STORE_STORAGE_H_
#define PERGOLT_STORE_STORAGE_H_

#include <cstdint>

#include "image/config_block.h"
#include "image/image_file.h"

namespace store {

class Storage {
 public:
  // Opens the image, takes its lock and checks its signature; a step result
  // (steps.h): kSuccess, kSignatureMismatch (not opened, or no signature),
  // or another that the kind tells of itself.
  virtual int Check() = 0;
  // The block as the checked file holds it; false when it cannot be read.
  virtual bool Load(image::ConfigBlock& block) = 0;
  // Puts `block` in the checked file; false, with the file as it was, when
  // that cannot be done.
  virtual bool Store(const image::ConfigBlock& block) = 0;
  // The file as checked, open and locked from Check to the end of the run.
  virtual const image::ImageFile& file() const = 0;

 protected:
  ~Storage() = default;
};

// A binary image: the block in place at byte 59, with pergolt's undo.
// pergolt's own runs use it as it is, with no call through the interface,
// so that pergolt needs nothing of the C++ runtime; BinaryStorage makes it
// one kind of Storage.
class BinaryImage final {
 public:
  // A file longer than `max_size` bytes, when one is given, is refused at
  // the check (kImageTooLarge).
  explicit BinaryImage(const char* name, std::int64_t max_size = -1)
      : name_(name), max_size_(max_size) {}

  int Check();
  bool Load(image::ConfigBlock& block);
  bool Store(const image::ConfigBlock& block);
  const image::ImageFile& file() const { return file_; }

 private:
  const char* name_;
  const std::int64_t max_size_;
  image::ImageFile file_;
};

class BinaryStorage final : public Storage {
 public:
  explicit BinaryStorage(const char* name, std::int64_t max_size = -1) : image_(name, max_size) {}

  int Check() override { return image_.Check(); }
  bool Load(image::ConfigBlock& block) override { return image_.Load(block); }
  bool Store(const image::ConfigBlock& block) override { return image_.Store(block); }
  const image::ImageFile& file() const override { return image_.file(); }

 private:
  BinaryImage image_;
};

}  // namespace store

#endif  // PERGOLT_STORE_STORAGE_H_
