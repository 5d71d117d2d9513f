#include "store/new_image.h"

namespace store {

platform::Status NewImage::Write(const std::string& bytes, int takes_place_of) {
  written_ = file_.Create(name_.c_str());
  if (written_.ok() && takes_place_of != platform::kNoFile) {
    written_ = file_.TakeModeOf(takes_place_of);
  }
  if (written_.ok()) written_ = file_.Write(bytes.data(), bytes.size());
  return written_;
}

platform::Status NewImage::Commit(bool replace) {
  platform::Status status = written_;
  if (status.ok()) status = file_.Commit(replace);
  if (!status.ok()) file_.Abandon();
  return status;
}

}  // namespace store
