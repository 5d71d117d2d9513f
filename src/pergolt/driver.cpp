#include "pergolt/driver.h"

#include <cstdio>
#include <initializer_list>

#include "ascii/ascii.h"
#include "image/config_block.h"
#include "image/image_file.h"
#include "merge/merge.h"
#include "messages/texts.h"
#include "platform/file.h"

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

int RunSteps(const char* image, const char* config, const messages::MessageStyle& style) {
  return RunSteps(image, textconfig::Source::File(config), config, &style);
}

int RunSteps(const char* image, const textconfig::Source& config_source, const char* config,
             const messages::MessageStyle* style, merge::MergeObserver* observer) {
  auto fail = [&](int result, const char* format, const char* argument) {
    if (style == nullptr) return result;
    std::fputs(style->error, style->out);
    std::fprintf(style->out, format, argument);
    std::fputs(style->after_driver, style->out);
    return result;
  };
  for (const char* name : {image, config}) {
    if (name == config && !config_source.is_file()) break;
    if (!platform::PathExists(name)) {
      return fail(kUsageOrMissingFile, messages::kFileMissing, NameOrNull(name));
    }
  }
  // One file from the check to the store, held open and locked throughout,
  // so that the store writes the very file that was checked and loaded.
  image::ImageFile file;
  if (!file.Open(image) || image::CheckImageSignature(file) != 0) {
    return fail(kSignatureMismatch, messages::kBadSignature, kVersionText);
  }
  if (image::LoadConfigBlock(file, image::TheConfigBlock()) != 0) {
    return fail(kImageNotRead, messages::kFileNotRead, image);
  }
  if (merge::MergeConfiguration(config_source, image::TheConfigBlock(), style, observer) != 0) {
    return fail(kMergeFailed, messages::kFileNotRead, config);
  }
  merge::WarnCallEqualsAlias(image::TheConfigBlock(), style);
  if (image::StoreConfigBlock(image, file, image::TheConfigBlock()) != 0) {
    return fail(kImageNotWritten, messages::kFileNotWritten, image);
  }
  return kSuccess;
}

}  // namespace pergolt
