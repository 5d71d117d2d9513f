#include "pergolt/driver.h"

#include <cstddef>
#include <cstdio>
#include <initializer_list>

#include "ascii/ascii.h"
#include "messages/message_style.h"
#include "messages/texts.h"
#include "platform/file.h"
#include "store/steps.h"
#include "store/storage.h"
#include "textconfig/snapshot.h"

namespace pergolt {
namespace {

void PrintUsage() {
  std::printf(
      "\nTALVEN %s Configuration utility\n\nUsage PERGOLT [/|-command] <srcbinfile> "
      "<cfgtxtfile>\n\noptions:\n\t/?|/H show this text\n",
      kVersionText);
}

// A name never given shows as "(null)"; formatted printing is never handed
// a null pointer.
const char* NameOrNull(const char* name) { return name != nullptr ? name : "(null)"; }

bool IsOption(const char* arg) { return arg[0] == '-' || arg[0] == '/'; }

bool IsHelpOption(const char* arg) {
  char c = ascii::ToUpper(arg[1]);
  return c == '?' || c == 'H';
}

}  // namespace

int RunPergolt(int argc, const char* const* argv) {
  std::printf("PERGOLT32 Version %s - %s\n", kVersionText, kBuildDate);

  const char* image = nullptr;
  const char* config = nullptr;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (IsOption(arg)) {
      if (IsHelpOption(arg)) {
        PrintUsage();
        return kUsageOrMissingFile;
      }
      continue;  // other options have no effect
    }
    if (image == nullptr) {
      image = arg;
    } else if (config == nullptr) {
      config = arg;
    } else {
      PrintUsage();
      return kUsageOrMissingFile;
    }
  }
  // Options count here, as they always have: two arguments pass even when
  // one of them is an option, and the missing name is reported below.
  if (argc - 1 < 2) {
    PrintUsage();
    return kUsageOrMissingFile;
  }
  return RunSteps(image, config, messages::ConsoleStyle());
}

namespace {

// What stops a run before the image is opened when the configuration was
// read, but not as text pergolt can use.
const char* ConfigurationFault(textconfig::Snapshot::Taken taken, textconfig::Encoding encoding) {
  static_assert(textconfig::kMaxSnapshotBytes == std::size_t{64} << 20, "as kFileTooLarge says");
  using Taken = textconfig::Snapshot::Taken;
  if (taken == Taken::kReadFailed) return messages::kFileNotRead;
  if (taken == Taken::kTooLarge) return messages::kFileTooLarge;
  if (encoding == textconfig::Encoding::kUtf16) return messages::kFileIsUtf16;
  return nullptr;
}

}  // namespace

int RunSteps(const char* image, const char* config, const messages::MessageStyle& style) {
  for (const char* name : {image, config}) {
    if (!platform::PathExists(name)) {
      return messages::Fail(&style, kUsageOrMissingFile, messages::kFileMissing, NameOrNull(name));
    }
  }
  // The configuration is read once, whole, before the image is locked: a
  // pipe then applies in full, and an input that is slow to come holds up
  // no other run on the image.
  textconfig::Snapshot snapshot;
  const textconfig::Snapshot::Taken taken = snapshot.Take(config);
  if (const char* fault = ConfigurationFault(taken, snapshot.encoding())) {
    return messages::Fail(&style, kMergeFailed, fault, config);
  }
  store::BinaryImage file(image);
  return store::RunSteps(file, image, snapshot.source(), config, &style);
}

}  // namespace pergolt
