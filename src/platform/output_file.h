// Files that pergolt-tool makes: each appears whole under its name or not at
// all, is readable by its owner alone (it may hold the sysop password),
// never reaches an existing file by following a link, and is removed when a
// signal ends the program before it is in place.
#ifndef PERGOLT_PLATFORM_OUTPUT_FILE_H_
#define PERGOLT_PLATFORM_OUTPUT_FILE_H_

#include <cstddef>

#include "platform/status.h"

namespace platform {

inline constexpr std::size_t kMaxPathName = 4096;

// What stands at a name, links followed.
enum class EntryKind { kMissing, kRegular, kDirectory, kOther };
EntryKind KindOf(const char* name);

// True when the name itself, unfollowed, is a symbolic link.
bool IsLink(const char* name);

// True when the name stands itself, unfollowed, as a link or any entry.
bool EntryExists(const char* name);

// The name of the file that `name` leads to, every symbolic link on the way
// followed; false when it cannot be reached. Where links are rare and
// opaque (Windows), the name itself.
bool ResolveLinks(const char* name, char (&target)[kMaxPathName]);

// True when both names lead to the same file (same device and file number),
// through links and hard links too. False when either cannot be reached.
bool SameFile(const char* a, const char* b);

// Whether a commit with `replace` can put a new file in the place of one that
// is still open: POSIX renames over it, Windows refuses while any handle
// is open.
bool ReplacesOpenFiles();

// A file being written under a scratch name in the folder of its final name.
// While it is there, an interrupt, a request to end or a hang-up removes it
// before the program ends.
class NewFile {
 public:
  NewFile() = default;
  ~NewFile() { Abandon(); }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  Status Create(const char* final_name);
  // Gives the new file the permission bits of the open file `fd`, for one
  // that takes the place of another; where rights come from the folder
  // (Windows), nothing.
  Status TakeModeOf(int fd);
  Status Write(const void* data, std::size_t size);
  // Makes the written bytes durable and puts the file at its final name:
  // with `replace` over whatever entry stands there (a link is replaced, its
  // target left alone); without it EEXIST when any entry stands there.
  Status Commit(bool replace);
  // Removes the scratch file, when one is left.
  void Abandon();
  // The scratch name, when its file stayed after Commit or Abandon because
  // the system would not remove it; else "".
  const char* scratch_left() const { return left_ ? scratch_ : ""; }

 private:
  int fd_ = -1;
  bool pending_ = false;
  bool left_ = false;
  char scratch_[kMaxPathName] = "";
  char final_[kMaxPathName] = "";
};

}  // namespace platform

#endif  // PERGOLT_PLATFORM_OUTPUT_FILE_H_
