/*
 * Runs the apply command: when a backup is asked for and the image exists, its bytes are first
 * copied to a new .bak file, and RunSteps then gets the image and configuration only if that copy
 * succeeded.
 */
#include <cstdio>

#include "companion/commands.h"
#include "merge/merge.h"
#include "platform/file.h"
#include "tool/driver.h"

namespace companion {
namespace {

// Copies the whole image to a file that must not exist yet.
bool Backup(const std::string& image, const std::string& backup) {
  int from = platform::OpenForReading(image.c_str());
  if (from == platform::kNoFile) {
    Error("cannot read " + image + "; nothing written");
    return false;
  }
  int to = platform::CreateOwnerOnly(backup.c_str(), true);
  if (to == platform::kNoFile) {
    platform::Close(from);
    Error("cannot create " + backup + " (it may exist already); nothing written");
    return false;
  }
  static unsigned char buffer[1 << 16];
  bool ok = true;
  for (;;) {
    auto got = platform::ReadFully(from, buffer, sizeof buffer);
    // Zero is the end of the image, a negative count a failed read.
    if (got < 0) ok = false;
    if (got <= 0) break;
    if (!platform::WriteFully(to, buffer, static_cast<std::size_t>(got))) {
      ok = false;
      break;
    }
  }
  // Flush and Close stand before the && so that they run even after a failed copy.
  ok = platform::Flush(to) && ok;
  ok = platform::Close(to) && ok;
  platform::Close(from);
  if (!ok) {
    // A partial copy left behind would make the next run fail, as the backup must not exist yet.
    platform::RemoveFile(backup.c_str());
    Error("cannot write " + backup + "; nothing written");
  }
  return ok;
}

}  // namespace

int RunApply(const Args& args) {
  const std::string& image = args.files[0];
  const std::string& config = args.files[1];
  if (args.backup && platform::PathExists(image.c_str()) && !Backup(image, image + ".bak")) {
    return kCannotCreate;
  }
  MessageStyle style{stderr, "pergolt-tool: error: ", "pergolt-tool: warning: ", "\n", ""};
  return RunSteps(image.c_str(), config.c_str(), style);
}

}  // namespace companion
