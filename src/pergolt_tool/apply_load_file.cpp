#include "pergolt_tool/apply_load_file.h"

#include <cerrno>
#include <cstring>

#include "image/image_file.h"
#include "pergolt/driver.h"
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
  int fd = platform::OpenForReadingUnchecked(name.c_str());
  if (fd == platform::kNoFile) return false;
  platform::FileId id;
  bool same = (!file.identified() || (platform::Identify(fd, id) && id == file.id())) &&
              platform::FileSize(fd) == file.size();
  platform::Close(fd);
  return same;
}

// Opens the image and takes its lock. The lock of a run that renamed its new
// file over the name was on the old file: then the name is opened again.
bool OpenCurrent(const std::string& name, image::ImageFile& file) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    if (!file.Open(name.c_str())) return false;
    if (StillNamed(name, file)) return true;
    file.Close();
  }
  return false;
}

// Writes `bytes` to a new file at `name`: over what stands there with
// `replace`, else refusing any entry there with EEXIST.
int WriteNew(const std::string& name, const std::string& bytes, bool replace) {
  platform::NewFile file;
  int error = file.Create(name.c_str());
  if (error == 0) error = file.Write(bytes.data(), bytes.size());
  if (error == 0) error = file.Commit(replace);
  return error;
}

bool MakeBackup(const std::string& backup, const std::string& text) {
  int error = WriteNew(backup, text, false);
  if (error == EEXIST) {
    Error(backup + " exists already; nothing written (remove or rename it, then run again)");
  } else if (error != 0) {
    Error(WithReason("cannot write " + backup, error) + "; nothing written");
  }
  return error == 0;
}

// The image is read, checked and loaded into the block; a pergolt result.
int Load(const Args& args, image::ImageFile& file, LoadedImage& loaded) {
  const std::string& name = args.files[0];
  bool base_given = false;
  loadfile::Address base = 0;
  if (!ParseBase(args.base, base_given, base)) return pergolt::kImageNotRead;
  if (!OpenCurrent(name, file)) return pergolt::kSignatureMismatch;
  std::string text;
  if (platform::ReadWholeDescriptor(file.fd(), kMaxImageBytes, text) != 0 ||
      !SortImage(name, std::move(text), base_given, base, loaded)) {
    return pergolt::kImageNotRead;
  }
  if (loaded.format == loadfile::Format::kBinary) {
    Error(name + " was replaced by a binary image while this run waited for it; run again");
    return pergolt::kImageNotRead;
  }
  if (!CheckBlockCovered(name, loaded)) return pergolt::kImageNotRead;
  image::ConfigBlock& block = image::TheConfigBlock();
  ImageBytes(loaded, image::kBlockOffset, image::kBlockSize, 0, block.bytes);
  if (std::memcmp(block.bytes, image::kSignature, image::kSignatureSize) != 0) {
    return pergolt::kSignatureMismatch;
  }
  return pergolt::kSuccess;
}

}  // namespace

bool TakenAsLoadFile(const std::string& name) {
  std::string text;
  if (platform::ReadWhole(name.c_str(), kMaxImageBytes, text) != 0) return false;
  loadfile::LoadFile file;
  loadfile::Detection detection = loadfile::Detect(text, file);
  if (detection.format != loadfile::Format::kBinary) return true;
  bool signed_binary =
      text.size() >= image::kBlockOffset + image::kSignatureSize &&
      text.compare(image::kBlockOffset, image::kSignatureSize, image::kSignature) == 0;
  return detection.looked_like != loadfile::Format::kBinary && !signed_binary;
}

int ApplyToLoadFile(const Args& args, const Configuration& config, merge::MergeObserver& observer) {
  const std::string& name = args.files[0];
  // Held from the read to the rename: the next run on the image waits.
  image::ImageFile file;
  LoadedImage loaded;
  if (int result = Load(args, file, loaded); result != pergolt::kSuccess) return result;
  const std::string backup = name + ".bak";
  if (args.backup && !MakeBackup(backup, loaded.text)) return kCannotCreate;
  // Only a run that wrote keeps its backup: a failed one never touched the
  // image.
  auto fail = [&](int result) {
    if (args.backup) platform::RemoveFile(backup.c_str());
    return result;
  };

  image::ConfigBlock& block = image::TheConfigBlock();
  auto source = textconfig::Source::Memory(config.bytes.data(), config.bytes.size());
  if (merge::MergeConfiguration(source, block, nullptr, &observer) != 0) {
    return fail(pergolt::kMergeFailed);
  }
  std::string rewritten = loadfile::Rewrite(
      loaded.text, loaded.file, loaded.base + image::kBlockOffset, block.bytes, image::kBlockSize);
  if (rewritten == loaded.text) return pergolt::kSuccess;
  if (!StillNamed(name, file) || WriteNew(name, rewritten, true) != 0) {
    return fail(pergolt::kImageNotWritten);
  }
  return pergolt::kSuccess;
}

}  // namespace pergolt_tool
