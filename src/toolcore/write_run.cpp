/*
 * Takes one configuration into one image through store::RunSteps, and turns the numeric result
 * into messages and an exit status. RunWrite picks the storage and hands the steps an observer,
 * which gathers text key by key during the merge, and a step that can end the run before the load.
 * Once the steps are over, Tell prints what was gathered and may translate the result; only then
 * does Settle decide about the backup.
 */
#include "toolcore/write_run.h"

#include <cerrno>
#include <cstdio>
#include <vector>

#include "image/image_file.h"
#include "merge/merge.h"
#include "pergolt/driver.h"
#include "store/backup.h"
#include "store/steps.h"
#include "store/storage.h"
#include "toolcore/apply_load_file.h"
#include "toolcore/exit_status.h"
#include "toolcore/inputs.h"
#include "toolcore/render.h"
#include "toolcore/say.h"
#include "toolcore/texts.h"

namespace pergolt_tool {
namespace {

// Between the signature check and the load, under the run's lock: warns of
// a short binary image, and takes the backup. A backup that was asked for
// and cannot be made ends the run before anything is written.
class CheckedStep : public store::CheckedImageStep {
 public:
  CheckedStep(const WriteRun& run, bool load_file)
      : run_(run), load_file_(load_file), backup_(run.image) {}

  int Run(const image::ImageFile& file) override {
    if (!load_file_) WarnIfShort(run_.image, file.size());
    // Settle and scratch_left are still called after a run without --backup, on a backup_ that
    // took nothing.
    if (!run_.backup) return pergolt::kSuccess;
    platform::Status status = backup_.Take(file);
    WarnScratchLeft(backup_.scratch_left());
    if (status.error() == EEXIST) {
      Error(backup_.name() +
            " exists already; nothing written (remove or rename it, then run "
            "again)");
    } else if (!status.ok()) {
      Error(WithReason("cannot write " + backup_.name(), status) + "; nothing written");
    }
    // The failure has been told by now: Tell has no case for kCannotCreate and passes it on
    // without a second error.
    return status.ok() ? pergolt::kSuccess : kCannotCreate;
  }

  // The backup's one rule, applied once the run is over.
  void Settle(int result) {
    if (backup_.Settle(result == pergolt::kSuccess) == store::Backup::Kept::kKeptImageChanged) {
      Warning(run_.image + " may have changed; its backup " + backup_.name() + " is kept");
    }
  }

  bool scratch_left() const { return !backup_.scratch_left().empty(); }

 private:
  const WriteRun& run_;
  const bool load_file_;
  store::Backup backup_;
};

// What the run did, told once it is over: the steps print nothing here, and
// their order is kept.
class RunReport : public merge::MergeObserver {
 public:
  explicit RunReport(const WriteRun& run) : run_(run) {}

  void OnKey(const merge::KeyReport& r) override {
    if (r.kept_default && run_.notes) {
      notes_.push_back(
          r.line_number == 0
              ? run_.config_label + " sets no " + r.field->key + "; the image keeps its text"
              : At(r.line_number) + r.field->key + " is longer than " +
                    std::to_string(r.field->lookup_size) + " bytes; the image keeps its text");
    }
    // Only the front of the message is made here; Tell adds that the image is unchanged if the run
    // ends in kMergeFailed.
    if (r.stops_merge) {
      stop_ = At(r.line_number) + r.field->key + " = " + Quoted(r.value) + texts::kHoldsNoCallsign +
              ": the run stops there";
    }
  }

  // Everything the run said; the result as this program ends with it.
  int Tell(int result) const {
    for (const std::string& note : notes_) {
      std::fprintf(stderr, "%s%s\n", kNotePrefix, note.c_str());
    }
    // The shared block holds merged values only if the merge got to its end. That is so for
    // kImageNotWritten too, where just the write failed.
    bool merged = result == pergolt::kSuccess || result == pergolt::kImageNotWritten;
    if (merged && merge::WarnCallEqualsAlias(image::TheConfigBlock(), nullptr) == 1) {
      Warning("DigipeaterCallsign and DigipeaterAlias are equal now");
    }
    const std::string& image = run_.image;
    const std::string unchanged = "; " + image + " is left as it was";
    // A result without a case here, success among them, is returned as it came. The two store::
    // results are replaced by exit statuses of this program.
    switch (result) {
      case pergolt::kUsageOrMissingFile:  // gone since it was found
        Error(texts::kCannotFindImage + image);
        break;
      case pergolt::kSignatureMismatch:
        Error(WhyNoImage(image));
        break;
      case pergolt::kImageNotRead:
        Error(texts::kCannotReadImage + image + unchanged);
        break;
      case pergolt::kMergeFailed:
        Error(stop_ + unchanged);
        break;
      case pergolt::kImageNotWritten:
        Error("cannot write image " + image + unchanged);
        break;
      case store::kImageKeptReplaced:
        Error(image + " kept being replaced by other runs while this run waited for it" +
              unchanged + "; run again");
        return kImageBusy;
      case store::kImageTooLarge:
        Error(TooLarge(image));
        return pergolt::kImageNotRead;
    }
    return result;
  }

 private:
  std::string At(std::uint32_t line) const {
    if (run_.config_label.empty()) return "";
    return run_.config_label + ":" + std::to_string(line) + ": ";
  }

  const WriteRun& run_;
  std::vector<std::string> notes_;
  std::string stop_;
};

}  // namespace

int RunWrite(const WriteRun& run, image::ConfigBlock* before) {
  const bool load_file = TakenAsLoadFile(run.image);
  LoadFileImage load_image(run.image, run.base);
  store::BinaryStorage binary_image(run.image.c_str(), static_cast<std::int64_t>(kMaxImageBytes));
  // Both storages exist, but only the chosen one is used. The casts give the two branches one
  // type, so that the reference binds to the object itself.
  store::Storage& storage = load_file ? static_cast<store::Storage&>(load_image)
                                      : static_cast<store::Storage&>(binary_image);
  CheckedStep step(run, load_file);
  RunReport report(run);
  int result = store::RunSteps(storage, run.image.c_str(), run.config, run.config_label.c_str(),
                               nullptr, {&report, &step, before});
  // Tell goes first, so that a warning about a kept backup follows the error that explains it. It
  // never changes success into failure or back, which is what Settle asks about.
  result = report.Tell(result);
  step.Settle(result);
  // A leftover scratch file changes the status of a successful run only; a failed run keeps its
  // own.
  if (result == pergolt::kSuccess && step.scratch_left()) return kScratchLeft;
  return result;
}

}  // namespace pergolt_tool
