/*
 * Puts the tool's results out, to standard output or to a named file, and reports a failure as an
 * error with its reason. A named file is first compared with the image to protect, then written by
 * its kind: missing and regular files through a temporary NewFile committed last, other entries in
 * place.
 */
#include "pergolt_tool/output.h"

#include <cerrno>
#include <cstdio>

#include "pergolt_tool/cli.h"
#include "pergolt_tool/inputs.h"
#include "platform/output_file.h"

namespace pergolt_tool {

int FinishStandardOutput(int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  // An earlier write may have set the stream's error flag while errno is 0; EIO then stands in as
  // the reason.
  Error(WithReason("cannot write standard output", errno != 0 ? errno : EIO));
  return kOutputFailed;
}

bool WriteOutputFile(const std::string& name, const std::string& bytes,
                     const std::string& protect) {
  if (platform::SameFile(name.c_str(), protect.c_str())) {
    Error(name + " is the image " + protect + " itself; nothing written");
    return false;
  }
  int error = 0;
  bool whole = true;  // a new file: it appears whole or not at all
  switch (platform::KindOf(name.c_str())) {
    case platform::EntryKind::kDirectory:
      error = EISDIR;
      break;
    case platform::EntryKind::kOther:
      // Writing in place can leave a part behind, so the message must not say that nothing was
      // written.
      whole = false;
      error = platform::WriteToExisting(name.c_str(), bytes.data(), bytes.size());
      break;
    case platform::EntryKind::kMissing:
    case platform::EntryKind::kRegular: {
      platform::NewFile file;
      error = file.Create(name.c_str());
      if (error == 0) error = file.Write(bytes.data(), bytes.size());
      if (error == 0) error = file.Commit(true);
      break;
    }
  }
  if (error == 0) return true;
  Error(WithReason("cannot write " + name, error) + (whole ? "; nothing written" : ""));
  return false;
}

}  // namespace pergolt_tool
