#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "image/image_file.h"
#include "merge/merge.h"
#include "pergolt/driver.h"
#include "pergolt_tool/apply_load_file.h"
#include "pergolt_tool/commands.h"
#include "pergolt_tool/inputs.h"
#include "pergolt_tool/load_image.h"
#include "pergolt_tool/render.h"
#include "platform/file.h"
#include "platform/output_file.h"
#include "platform/read_whole.h"

namespace pergolt_tool {

// Copies the image, as `image_bytes` holds it, to a file that must not exist
// yet, not even as a link.
bool Backup(const std::string& backup, const std::string& image_bytes) {
  platform::NewFile file;
  int error = file.Create(backup.c_str());
  if (error == 0) error = file.Write(image_bytes.data(), image_bytes.size());
  if (error == 0) error = file.Commit(false);
  if (error == EEXIST) {
    Error(backup + " exists already; nothing written (remove or rename it, then run again)");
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

namespace {

// What the run did, told in this program's words once it is over: pergolt's
// steps print nothing here, and their order is kept.
class RunReport : public merge::MergeObserver {
 public:
  explicit RunReport(const Args& args)
      : image_(args.files[0]), config_(args.files[1]), args_(args) {}

  void OnKey(const merge::KeyReport& r) override {
    if (r.kept_default && !args_.quiet) {
      notes_.push_back(
          r.line_number == 0
              ? ConfigName() + " sets no " + r.field->key + "; the image keeps its text"
              : At(r.line_number) + r.field->key + " is longer than " +
                    std::to_string(r.field->lookup_size) + " characters; the image keeps its text");
    }
    if (r.stops_merge) {
      stop_ = At(r.line_number) + r.field->key + " = " + Quoted(r.value) +
              " holds no callsign: the run stops there";
    }
  }

  // Everything the run said, and the result unchanged.
  int Tell(int result) const {
    for (const std::string& note : notes_) {
      std::fprintf(stderr, "%s%s\n", kNotePrefix, note.c_str());
    }
    bool merged = result == pergolt::kSuccess || result == pergolt::kImageNotWritten;
    if (merged && merge::WarnCallEqualsAlias(image::TheConfigBlock(), nullptr) == 1) {
      Warning("DigipeaterCallsign and DigipeaterAlias are equal now");
    }
    const std::string unchanged = "; " + image_ + " is left as it was";
    switch (result) {
      case pergolt::kUsageOrMissingFile:  // gone since it was found
        Error("cannot find image " + image_);
        break;
      case pergolt::kSignatureMismatch:
        Error(WhyNoImage(image_));
        break;
      case pergolt::kImageNotRead:
        Error("cannot read image " + image_ + unchanged);
        break;
      case pergolt::kMergeFailed:
        Error(stop_ + unchanged);
        break;
      case pergolt::kImageNotWritten:
        Error("cannot write image " + image_ + unchanged);
        break;
    }
    return result;
  }

 private:
  std::string ConfigName() const { return config_ == "-" ? "standard input" : config_; }
  std::string At(std::uint32_t line) const {
    return ConfigName() + ":" + std::to_string(line) + ": ";
  }

  const std::string& image_;
  const std::string& config_;
  const Args& args_;
  std::vector<std::string> notes_;
  std::string stop_;
};

}  // namespace

int RunApply(const Args& args) {
  const std::string& image = args.files[0];
  const std::string& config = args.files[1];
  image::SetImageLockWaitNotice(&SayWaiting);
  // pergolt's order: the image, then the configuration.
  if (!FindImage(image) || !FindConfiguration(config)) return pergolt::kUsageOrMissingFile;
  Configuration snapshot;
  if (!ReadConfiguration(config, snapshot) || RefuseUtf16(snapshot)) return kNoInput;
  bool base_given = false;
  loadfile::Address base = 0;
  if (!ParseBase(args.base, base_given, base)) return kUsageError;
  if (TakenAsLoadFile(image)) {
    RunReport report(args);
    return report.Tell(ApplyToLoadFile(args, snapshot, report));
  }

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
  RunReport report(args);
  int result =
      report.Tell(pergolt::RunSteps(image.c_str(), source, config.c_str(), nullptr, &report));
  if (result != pergolt::kSuccess && backed_up) DropBackupIfUnneeded(image, backup, image_bytes);
  return result;
}

}  // namespace pergolt_tool
