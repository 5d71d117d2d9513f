#include "toolcore/output.h"

#include <cerrno>
#include <cstdio>

#include "platform/output_file.h"
#include "toolcore/exit_status.h"
#include "toolcore/inputs.h"
#include "toolcore/say.h"

namespace pergolt_tool {
namespace {

// Where the bytes may go: a new file renamed over a regular file, a link (the
// link is replaced, its target left alone) or nothing. A FIFO, a device or
// a socket is never opened: it would take the password wherever it leads.
platform::Status PlaceFor(const std::string& name) {
  platform::EntryKind kind = platform::KindOf(name.c_str());
  if (kind == platform::EntryKind::kDirectory) return platform::Status(EISDIR);
  if (kind == platform::EntryKind::kOther && !platform::IsLink(name.c_str())) {
    return platform::Status(platform::kNotRegularFile);
  }
  return platform::Status();
}

}  // namespace

int FinishStandardOutput(int status) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  // As quiet as a reader that stops early (head, a pager) makes it on POSIX.
  if (StandardOutputReaderGone()) return kOutputReaderGone;
  Error(WithReason("cannot write standard output", platform::LastError()));
  return kOutputFailed;
}

int WriteOutputFile(const std::string& name, const std::string& bytes, const std::string& protect) {
  if (platform::SameFile(name.c_str(), protect.c_str())) {
    Error(name + " is the image " + protect + " itself; nothing written");
    return kCannotCreate;
  }
  platform::Status status = PlaceFor(name);
  platform::NewFile file;
  if (status.ok()) status = file.Create(name.c_str());
  if (status.ok()) status = file.Write(bytes.data(), bytes.size());
  if (status.ok()) status = file.Commit(true);
  if (!status.ok()) {
    file.Abandon();
    Error(WithReason("cannot write " + name, status) + "; nothing written");
  }
  WarnScratchLeft(file.scratch_left());
  if (!status.ok()) return kCannotCreate;
  return *file.scratch_left() == '\0' ? kClean : kScratchLeft;
}

}  // namespace pergolt_tool
