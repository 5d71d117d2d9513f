#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "image/image_file.h"
#include "merge/merge.h"
#include "pergolt/driver.h"
#include "pergolt_tool/apply_load_file.h"
#include "pergolt_tool/commands.h"
#include "pergolt_tool/config_warnings.h"
#include "pergolt_tool/inputs.h"
#include "pergolt_tool/load_image.h"
#include "pergolt_tool/render.h"
#include "platform/file.h"
#include "platform/output_file.h"
#include "platform/read_whole.h"

namespace pergolt_tool {
namespace {

constexpr std::size_t kCopyChunk = std::size_t{1} << 16;

// Says why a backup was not made; true when it was.
bool Made(const std::string& backup, platform::Status status) {
  if (status.error() == EEXIST) {
    Error(backup + " exists already; nothing written (remove or rename it, then run again)");
  } else if (!status.ok()) {
    Error(WithReason("cannot write " + backup, status) + "; nothing written");
  }
  return status.ok();
}

// Streams the image, through the run's own descriptor, into `copy`: any
// length, and only what the checked file holds.
platform::Status CopyImage(const image::ImageFile& image, platform::NewFile& copy) {
  if (platform::Status s = platform::SeekTo(image.fd(), 0); !s.ok()) return s;
  static char chunk[kCopyChunk];
  std::int64_t copied = 0;
  for (;;) {
    std::size_t got = 0;
    if (platform::Status s = platform::ReadFully(image.fd(), chunk, sizeof chunk, got); !s.ok()) {
      return s;
    }
    if (platform::Status s = copy.Write(chunk, got); !s.ok()) return s;
    copied += static_cast<std::int64_t>(got);
    if (got < sizeof chunk) break;
  }
  // A file that ended early or grew after the lock was taken changed under
  // someone who ignores it: a copy of it would not be the image as checked.
  return copied == image.size() ? platform::Status() : platform::Status(EIO);
}

// True when both files can be read and hold the same bytes.
bool SameContents(const std::string& a, const std::string& b) {
  int fa = platform::kNoFile, fb = platform::kNoFile;
  bool same =
      platform::OpenForReading(a.c_str(), fa).ok() && platform::OpenForReading(b.c_str(), fb).ok();
  static char x[kCopyChunk], y[kCopyChunk];
  while (same) {
    std::size_t got_x = 0, got_y = 0;
    same = platform::ReadFully(fa, x, sizeof x, got_x).ok() &&
           platform::ReadFully(fb, y, sizeof y, got_y).ok() && got_x == got_y &&
           std::memcmp(x, y, got_x) == 0;
    if (got_x < sizeof x) break;
  }
  if (fa != platform::kNoFile) (void)platform::Close(fa);
  if (fb != platform::kNoFile) (void)platform::Close(fb);
  return same;
}

// Between the signature check and the load, under the run's lock: warns of
// a short image, and copies the image as this run found it to IMAGE.bak, a
// name that must not exist yet, not even as a link. A backup that was asked
// for and cannot be made ends the run before anything is written.
class BackupStep : public pergolt::CheckedImageStep {
 public:
  BackupStep(const std::string& image, bool wanted) : image_(image), wanted_(wanted) {}

  int Run(const image::ImageFile& file) override {
    WarnIfShort(image_, file.size());
    if (!wanted_) return pergolt::kSuccess;
    platform::NewFile copy;
    platform::Status status = copy.Create(backup_.c_str());
    if (status.ok()) status = CopyImage(file, copy);
    if (status.ok()) status = copy.Commit(false);
    if (!Made(backup_, status)) return kCannotCreate;
    made_ = true;
    return pergolt::kSuccess;
  }

  // A run that ended without writing leaves the image as it was, and then
  // the backup is only clutter; an image that differs keeps it.
  void DropIfUnneeded() {
    if (!made_) return;
    if (SameContents(image_, backup_) && platform::RemoveFile(backup_.c_str()).ok()) return;
    Warning(image_ + " may have changed; its backup " + backup_ + " is kept");
  }

 private:
  const std::string& image_;
  const std::string backup_ = image_ + ".bak";
  const bool wanted_;
  bool made_ = false;
};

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

bool Backup(const std::string& backup, const std::string& image_bytes) {
  platform::NewFile file;
  platform::Status status = file.Create(backup.c_str());
  if (status.ok()) status = file.Write(image_bytes.data(), image_bytes.size());
  if (status.ok()) status = file.Commit(false);
  return Made(backup, status);
}

void DropBackupIfUnneeded(const std::string& image, const std::string& backup,
                          const std::string& image_bytes) {
  std::string now;
  if (platform::ReadWhole(image.c_str(), kMaxImageBytes, now).ok() && now == image_bytes &&
      platform::RemoveFile(backup.c_str()).ok()) {
    return;
  }
  Warning(image + " may have changed; its backup " + backup + " is kept");
}

int RunApply(const Args& args) {
  const std::string& image = args.files[0];
  const std::string& config = args.files[1];
  // pergolt's order: the image, then the configuration.
  if (!FindImage(image) || !FindConfiguration(config)) return pergolt::kUsageOrMissingFile;
  Configuration snapshot;
  if (!ReadConfiguration(config, snapshot) || RefuseUtf16(snapshot)) return kNoInput;
  bool base_given = false;
  loadfile::Address base = 0;
  if (!ParseBase(args.base, base_given, base)) return kUsageError;
  // What pergolt passes over without a word is told before it runs.
  ConfigurationVerdict verdict = TellConfigurationWarnings(snapshot, false, args.strict);
  if (args.strict && (verdict.warnings || verdict.errors)) {
    Error("check " + std::string(verdict.errors ? "finds errors in " : "warns of ") +
          ShownName(config) + ", and --strict writes nothing; " + image + " is left as it was");
    return kStrictRefused;
  }
  if (TakenAsLoadFile(image)) {
    RunReport report(args);
    return report.Tell(ApplyToLoadFile(args, snapshot, report));
  }

  BackupStep backup(image, args.backup);
  auto source = textconfig::Source::Memory(snapshot.bytes.data(), snapshot.bytes.size());
  RunReport report(args);
  int result = report.Tell(
      pergolt::RunSteps(image.c_str(), source, config.c_str(), nullptr, &report, &backup));
  if (result != pergolt::kSuccess && result != kCannotCreate) backup.DropIfUnneeded();
  return result;
}

}  // namespace pergolt_tool
