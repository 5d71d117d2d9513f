// A temporary folder per test, removed with everything in it afterwards.
#ifndef PERGOLT_TESTSUPPORT_TEMP_DIR_H_
#define PERGOLT_TESTSUPPORT_TEMP_DIR_H_

#include <cstdio>
#include <string>

#include "printable/printable.h"

namespace testsupport {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The full path of `name` inside the folder.
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

// Makes `path` the working folder until the end of the scope, and then the
// one before it again, however the test leaves the scope.
class InFolder {
 public:
  explicit InFolder(const std::string& path);
  ~InFolder();
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

  // False when the folder could not be entered (the test has failed then).
  bool entered() const { return entered_; }

 private:
  std::string before_;
  bool entered_ = false;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);

// A stream, open for writing and reading back, for code under test that
// writes its messages to one. It is a new file in `dir`: std::tmpfile()
// makes its file in the drive's root on Windows, where it may be refused.
std::FILE* OpenScratchStream(const TempDir& dir);

// All that was written to `file` (a stream handed to code that writes to
// one); closes it.
std::string ReadBackAndClose(std::FILE* file);

// Shows bytes so that a failing comparison prints what differs.
using printable::Escaped;

}  // namespace testsupport

#endif  // PERGOLT_TESTSUPPORT_TEMP_DIR_H_
