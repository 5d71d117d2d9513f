#include <cerrno>
#include <cstdio>

#include "image/image_file.h"
#include "merge/merge.h"
#include "pergolt/driver.h"
#include "pergolt_tool/commands.h"
#include "pergolt_tool/inputs.h"
#include "platform/file.h"
#include "platform/output_file.h"
#include "platform/read_whole.h"

namespace pergolt_tool {
namespace {

// Images are small; anything near this is no firmware image.
constexpr std::size_t kMaxImageBytes = std::size_t{1} << 30;

// Copies the image, as `image_bytes` holds it, to a file that must not exist
// yet, not even as a link.
bool Backup(const std::string& backup, const std::string& image_bytes) {
  platform::NewFile file;
  int error = file.Create(backup.c_str());
  if (error == 0) error = file.Write(image_bytes.data(), image_bytes.size());
  if (error == 0) error = file.Commit(false);
  if (error == EEXIST) {
    Error(backup + " exists already; nothing written");
  } else if (error != 0) {
    Error(WithReason("cannot write " + backup, error) + "; nothing written");
  }
  return error == 0;
}

// A run that ended without writing leaves the image as it was, and then the
// backup is only clutter; an image that differs keeps it.
void DropBackupIfUnneeded(const std::string& image, const std::string& backup,
                          const std::string& image_bytes) {
  std::string now;
  if (platform::ReadWhole(image.c_str(), kMaxImageBytes, now) == 0 && now == image_bytes) {
    platform::RemoveFile(backup.c_str());
  } else {
    Warning(image + " may have changed; its backup " + backup + " is kept");
  }
}

void SayWaiting(const char* image) {
  std::fprintf(stderr, "pergolt-tool: waiting for another run on %s\n", image);
}

}  // namespace

int RunApply(const Args& args) {
  const std::string& image = args.files[0];
  const std::string& config = args.files[1];
  image::SetImageLockWaitNotice(&SayWaiting);
  messages::MessageStyle style{.out = stderr,
                               .error = kErrorPrefix,
                               .warning = kWarningPrefix,
                               .after_driver = "\n",
                               .after_warning = "",
                               .notice = kNotePrefix};
  if (!platform::PathExists(image.c_str()) ||
      (config != "-" && !platform::PathExists(config.c_str()))) {
    return pergolt::RunSteps(image.c_str(), config.c_str(),
                             style);  // pergolt's report of a missing file
  }
  Configuration snapshot;
  if (!ReadConfiguration(config, snapshot)) return kNoInput;

  // What the steps will check first decides whether a backup is worth
  // making; a run that fails there reports it in pergolt's words.
  std::string image_bytes;
  bool runs_to_the_store = platform::ReadWhole(image.c_str(), kMaxImageBytes, image_bytes) == 0 &&
                           image::CheckImageSignature(image.c_str()) == 0;
  if (runs_to_the_store) WarnIfShort(image, static_cast<std::int64_t>(image_bytes.size()));
  std::string backup = image + ".bak";
  bool backed_up = false;
  if (args.backup && runs_to_the_store) {
    if (!Backup(backup, image_bytes)) return kCannotCreate;
    backed_up = true;
  }
  auto source = textconfig::Source::Memory(snapshot.bytes.data(), snapshot.bytes.size());
  int result = pergolt::RunSteps(image.c_str(), source, config.c_str(), style);
  if (result != pergolt::kSuccess && backed_up) DropBackupIfUnneeded(image, backup, image_bytes);
  return result;
}

}  // namespace pergolt_tool
