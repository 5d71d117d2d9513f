#include "pergolt_tool/apply_load_file.h"

#include <cerrno>
#include <cstring>

#include "image/image_file.h"
#include "pergolt/driver.h"
#include "pergolt_tool/commands.h"
#include "pergolt_tool/load_image.h"
#include "platform/file.h"
#include "platform/output_file.h"
#include "platform/read_whole.h"

namespace pergolt_tool {
namespace {

// A run we waited for may have put a new file in the name's place.
constexpr int kOpenAttempts = 8;

// True when `name` still leads to the open file, with the length it had when
// the lock was taken.
bool StillNamed(const std::string& name, const image::ImageFile& file) {
  int fd = platform::kNoFile;
  if (!platform::OpenForReading(name.c_str(), fd).ok()) return false;
  platform::FileId id;
  std::int64_t size = -1;
  bool same = (!file.identified() || (platform::Identify(fd, id).ok() && id == file.id())) &&
              platform::FileSize(fd, size).ok() && size == file.size();
  (void)platform::Close(fd);
  return same;
}

// Opens the image and takes its lock. The lock of a run that renamed its new
// file over the name was on the old file: then the name is opened again.
bool OpenCurrent(const std::string& name, image::ImageFile& file) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    if (!file.Open(name.c_str()).ok()) return false;
    if (StillNamed(name, file)) return true;
    file.Close();
  }
  return false;
}

}  // namespace

bool TakenAsLoadFile(const std::string& name) {
  // Only a regular file is read to look: a FIFO would wait for its writer.
  if (platform::KindOf(name.c_str()) != platform::EntryKind::kRegular) return false;
  std::string text;
  if (!platform::ReadWhole(name.c_str(), kMaxImageBytes, text).ok()) return false;
  loadfile::LoadFile file;
  loadfile::Detection detection = loadfile::Detect(text, file);
  if (detection.format != loadfile::Format::kBinary) return true;
  bool signed_binary =
      text.size() >= image::kBlockOffset + image::kSignatureSize &&
      text.compare(image::kBlockOffset, image::kSignatureSize, image::kSignature) == 0;
  return detection.looked_like != loadfile::Format::kBinary && !signed_binary;
}

int LockedLoadFile::Open(const std::string& name, const std::string& base,
                         image::ConfigBlock& block) {
  name_ = name;
  bool base_given = false;
  loadfile::Address address = 0;
  if (!ParseBase(base, base_given, address)) return pergolt::kImageNotRead;
  if (!OpenCurrent(name, file_)) return pergolt::kSignatureMismatch;
  std::string text;
  if (!platform::ReadWholeDescriptor(file_.fd(), kMaxImageBytes, text).ok()) {
    Error("cannot read image " + name);
    return pergolt::kImageNotRead;
  }
  if (!SortImage(name, std::move(text), base_given, address, loaded_))
    return pergolt::kImageNotRead;
  if (loaded_.format == loadfile::Format::kBinary) {
    Error(name + " was replaced by a binary image while this run waited for it; run again");
    return pergolt::kImageNotRead;
  }
  if (!CheckBlockCovered(name, loaded_)) return pergolt::kImageNotRead;
  ImageBytes(loaded_, image::kBlockOffset, image::kBlockSize, 0, block.bytes);
  if (std::memcmp(block.bytes, image::kSignature, image::kSignatureSize) != 0) {
    return pergolt::kSignatureMismatch;
  }
  return pergolt::kSuccess;
}

bool LockedLoadFile::Store(const image::ConfigBlock& block) {
  std::string rewritten =
      loadfile::Rewrite(loaded_.text, loaded_.file, loaded_.base + image::kBlockOffset, block.bytes,
                        image::kBlockSize);
  if (rewritten == loaded_.text) return true;
  if (!StillNamed(name_, file_)) return false;
  // The new file takes the old one's place and its permissions.
  platform::NewFile out;
  platform::Status status = out.Create(name_.c_str());
  if (status.ok()) status = out.TakeModeOf(file_.fd());
  if (status.ok()) status = out.Write(rewritten.data(), rewritten.size());
  // Where an open file cannot be replaced, the lock goes just before the
  // rename; a run that takes it then finds the name on another file, and
  // opens the image again or, past its read, writes nothing.
  if (!platform::ReplacesOpenFiles()) file_.Close();
  if (status.ok()) status = out.Commit(true);
  return status.ok();
}

int ApplyToLoadFile(const Args& args, const Configuration& config, merge::MergeObserver& observer) {
  const std::string& name = args.files[0];
  image::ConfigBlock& block = image::TheConfigBlock();
  LockedLoadFile file;
  if (int result = file.Open(name, args.base, block); result != pergolt::kSuccess) return result;
  const std::string backup = name + ".bak";
  if (args.backup && !Backup(backup, file.text())) return kCannotCreate;
  // Only a run that wrote keeps its backup: a failed one never touched the
  // image.
  auto fail = [&](int result) {
    if (args.backup) (void)platform::RemoveFile(backup.c_str());
    return result;
  };

  auto source = textconfig::Source::Memory(config.bytes.data(), config.bytes.size());
  if (merge::MergeConfiguration(source, block, nullptr, &observer) != 0) {
    return fail(pergolt::kMergeFailed);
  }
  return file.Store(block) ? pergolt::kSuccess : fail(pergolt::kImageNotWritten);
}

}  // namespace pergolt_tool
