#include "platform/output_file.h"

#include <cerrno>
#include <cstring>

#include "platform/file.h"
#include "platform/output_system.h"
#include "platform/system.h"

namespace platform {

namespace sys {

bool FolderOf(const char* name, char (&folder)[kMaxPathName]) {
  const char* end = nullptr;
  for (const char* c = name; *c != '\0'; ++c) {
    if (IsPathSeparator(*c)) end = c;
  }
  if (end == nullptr) {
    std::strcpy(folder, ".");
    return true;
  }
  std::size_t length = end == name ? 1 : static_cast<std::size_t>(end - name);
  if (length >= kMaxPathName) return false;
  std::memcpy(folder, name, length);
  folder[length] = '\0';
  return true;
}

}  // namespace sys

Status NewFile::Create(const char* final_name) {
  Abandon();
  left_ = false;
  char folder[kMaxPathName];
  if (std::strlen(final_name) >= kMaxPathName || !sys::FolderOf(final_name, folder)) {
    return Status(ENAMETOOLONG);
  }
  std::strcpy(final_, final_name);
  if (Status s = sys::CreateScratch(folder, scratch_, fd_); !s.ok()) return s;
  pending_ = true;
  return Status();
}

Status NewFile::TakeModeOf(int fd) {
  if (fd_ < 0) return Status(EBADF);
  return sys::CopyMode(fd, fd_);
}

Status NewFile::Write(const void* data, std::size_t size) {
  if (fd_ < 0) return Status(EBADF);
  return WriteFully(fd_, data, size);
}

Status NewFile::Commit(bool replace) {
  if (fd_ < 0) return Status(EBADF);
  int fd = fd_;
  fd_ = -1;
  // Makes the bytes durable and closes; the first error counts.
  Status flushed = Flush(fd);
  Status closed = Close(fd);
  if (!flushed.ok()) return flushed;
  if (!closed.ok()) return closed;
  if (Status s = sys::PutInPlace(scratch_, final_, replace); !s.ok()) return s;
  pending_ = false;
  // Where the file went in by a second link, the removal of the scratch
  // name may have failed: one more try, so that no copy of the password
  // stays behind under a name no one looks at.
  if (EntryExists(scratch_)) (void)RemoveFile(scratch_);
  left_ = EntryExists(scratch_);
  sys::DisarmRemovalOnSignal(scratch_);
  return Status();
}

void NewFile::Abandon() {
  if (fd_ >= 0) {
    (void)Close(fd_);  // the file goes anyway
    fd_ = -1;
  }
  if (pending_) {
    (void)RemoveFile(scratch_);
    left_ = EntryExists(scratch_);
    sys::DisarmRemovalOnSignal(scratch_);
  }
  pending_ = false;
}

}  // namespace platform
