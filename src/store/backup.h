// The backup of an image that a run writes: IMAGE.bak, a copy of the image
// as the run found it under its lock, streamed, whatever its length; kept
// when the run wrote the image or may have, removed when the image still
// holds what it does.
#ifndef PERGOLT_STORE_BACKUP_H_
#define PERGOLT_STORE_BACKUP_H_

#include <string>

#include "image/image_file.h"
#include "platform/status.h"

namespace store {

// The one name a backup of `image` has.
std::string BackupName(const std::string& image);

class Backup {
 public:
  explicit Backup(const std::string& image) : image_(image), name_(BackupName(image)) {}

  const std::string& name() const { return name_; }
  bool made() const { return made_; }
  // The scratch name of a copy that could not be removed, or "".
  const std::string& scratch_left() const { return scratch_left_; }

  // Copies the checked, locked `file` to name(), a name that must not exist
  // yet, not even as a link (EEXIST then). Nothing is at name() unless the
  // copy is whole.
  platform::Status Take(const image::ImageFile& file);

  enum class Kept { kNone, kKept, kRemoved, kKeptImageChanged };
  // The one rule, once the run is over: a run that succeeded keeps its
  // backup; one that failed removes it, unless the image no longer holds
  // what the backup does (an undo the system refused), and then it is kept.
  Kept Settle(bool succeeded);

 private:
  const std::string& image_;
  const std::string name_;
  bool made_ = false;
  std::string scratch_left_;
};

// True when both files can be read and hold the same bytes, read a chunk
// at a time.
bool SameContents(const std::string& a, const std::string& b);

}  // namespace store

#endif  // PERGOLT_STORE_BACKUP_H_
