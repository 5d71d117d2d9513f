// The storage's kind of write for an image that is text, or that is new:
// the whole image written under a scratch name beside its name, made
// durable, then put in the name's place, so that the name shows the old
// file or the new one and never part of either. A load file is stored so;
// so is each image that build makes.
#ifndef PERGOLT_STORE_NEW_IMAGE_H_
#define PERGOLT_STORE_NEW_IMAGE_H_

#include <string>

#include "platform/file.h"
#include "platform/output_file.h"
#include "platform/status.h"

namespace store {

class NewImage {
 public:
  explicit NewImage(const std::string& name) : name_(name) {}

  // Writes `bytes` beside the name. The new file takes the permissions of
  // the open file `takes_place_of`, the one it is to replace; given none,
  // it is readable by its owner alone, for it may hold the sysop password.
  platform::Status Write(const std::string& bytes, int takes_place_of = platform::kNoFile);
  // Puts what Write wrote in the name's place: with `replace` over any entry
  // there (a link is replaced, its target left alone), else EEXIST when one
  // stands there. On any failure, of Write's too, the scratch file goes.
  platform::Status Commit(bool replace);
  // The scratch name, when the system would not remove its file; else "".
  const char* scratch_left() const { return file_.scratch_left(); }

 private:
  const std::string& name_;
  platform::NewFile file_;
  platform::Status written_;
};

}  // namespace store

#endif  // PERGOLT_STORE_NEW_IMAGE_H_
