// An EPROM load file (Intel HEX, S-records) as the steps' storage. pergolt
// writes the block into a binary image in place; a load file is text, so
// it is read whole under the image's lock, checked and loaded from its
// records, and written anew: a new file beside the file that its name leads
// to (links followed), renamed over it, in which only the records that hold
// changed bytes of the block differ. A file with more than one name (hard
// links) is written in place instead, under the lock, with the undo of a
// binary image, so that every name sees the change.
#ifndef PERGOLT_TOOLCORE_APPLY_LOAD_FILE_H_
#define PERGOLT_TOOLCORE_APPLY_LOAD_FILE_H_

#include <string>

#include "image/image_file.h"
#include "store/storage.h"
#include "toolcore/load_image.h"

namespace pergolt_tool {

class LoadFileImage final : public store::Storage {
 public:
  // `base` is --base as given, empty for the file's lowest address.
  LoadFileImage(const std::string& name, const std::string& base) : name_(name), base_(base) {}

  // kSuccess; kSignatureMismatch when the file cannot be opened or holds no
  // signature (no message); kImageKeptReplaced; kImageTooLarge; or
  // kImageNotRead after an error message.
  int Check() override;
  bool Load(image::ConfigBlock& block) override;
  // False, with nothing written, when the write fails or the name no longer
  // leads to the file that was read. Changes nothing when no record changes.
  bool Store(const image::ConfigBlock& block) override;
  const image::ImageFile& file() const override { return file_; }

 private:
  bool StoreInPlace(const std::string& rewritten);

  const std::string& name_;
  const std::string& base_;
  std::string target_;  // the file the name leads to
  image::ImageFile file_;
  LoadedImage loaded_;
  image::ConfigBlock block_;
};

// True when the steps take NAME as a load file: all of it parses as one,
// or it begins as one does and holds no signature where a binary image has
// it (so that its fault is told by line).
bool TakenAsLoadFile(const std::string& name);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_APPLY_LOAD_FILE_H_
