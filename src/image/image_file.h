// Moves the parameter block between the image file and memory. A run opens
// the image once, for reading, at the signature check, and keeps it open and
// locked to the end of the store; the load reads through it, and the store
// writes only into that same file. Nothing of the image outside bytes 59 to
// 1220 is read or written.
#ifndef PERGOLT_IMAGE_IMAGE_FILE_H_
#define PERGOLT_IMAGE_IMAGE_FILE_H_

#include <cstdint>

#include "image/config_block.h"
#include "platform/file.h"
#include "platform/lock.h"

namespace image {

// The image of one run, from the signature check to the end of the store:
// the descriptor and what the check saw of the file. Closing it (at the
// latest when it goes out of scope) lets the next run on the image go on.
class ImageFile {
 public:
  ImageFile() = default;
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;
  ~ImageFile() { Close(); }

  // Opens the named regular file for reading and takes the lock, waiting
  // for another run on it to end. Fails, without waiting, for anything but a
  // regular file (a directory, a FIFO, a device).
  platform::Status Open(const char* name);
  void Close();

  int fd() const { return fd_; }
  bool identified() const { return identified_; }
  const platform::FileId& id() const { return id_; }
  std::int64_t size() const { return size_; }

 private:
  int fd_ = platform::kNoFile;
  bool identified_ = false;
  platform::FileId id_;
  std::int64_t size_ = -1;
};

// Told, once, that a run waits for another run on the same image; pergolt
// itself waits without a word. Null by default.
void SetImageLockWaitNotice(platform::LockWaitNotice notice);

// 0 when bytes 59 to 66 hold the signature; 1 otherwise (a short image
// included).
int CheckImageSignature(const ImageFile& image);

// 0 when the block was read; an image that ends inside the block fills its
// front and leaves the rest zero. -1 when the seek or a read fails.
int LoadConfigBlock(const ImageFile& image, ConfigBlock& block);

// 0 when all 1162 bytes reached the checked image at byte 59 and are
// durable, lengthening a shorter image to 1221 bytes. -1 when `name` cannot
// be opened for update, no longer names the checked file, or the file
// changed its length since the check: then nothing is written. Also -1 when
// any step of the write fails; the image's old bytes and old length are then
// put back wherever the system lets us.
int StoreConfigBlock(const char* name, const ImageFile& image, const ConfigBlock& block);

// True when the named regular file holds the signature at byte 59, read
// plainly: no lock, no wait, for a caller that only wants to know what the
// file looks like.
bool CarriesSignature(const char* name);

}  // namespace image

#endif  // PERGOLT_IMAGE_IMAGE_FILE_H_
