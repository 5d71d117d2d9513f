/*
 * Turns the command line into an image name and a configuration name, then merges the one into the
 * other. RunPergolt takes the first two arguments that are not options, and RunSteps checks,
 * loads, merges and stores in that order, returning a result code at the first failure. The steps
 * from load to store work on one shared block, TheConfigBlock().
 */
#include "tool/driver.h"

#include <cstdio>
#include <initializer_list>

#include "image/config_block.h"
#include "image/image_file.h"
#include "merge/merge.h"
#include "platform/file.h"
#include "textconfig/ascii.h"

namespace {

void PrintUsage() {
  std::printf(
      "\nTALVEN %s Configuration utility\n\nUsage PERGOLT [/|-command] <srcbinfile> "
      "<cfgtxtfile>\n\noptions:\n\t/?|/H show this text\n",
      kVersionText);
}

// A name never given shows as "(null)"; formatted printing is never handed
// a null pointer.
const char* Shown(const char* name) { return name != nullptr ? name : "(null)"; }

bool IsOption(const char* arg) { return arg[0] == '-' || arg[0] == '/'; }

// Looks at one character only: "-hello" asks for help too, while a lone "-" has just its
// terminator there and is skipped like other options.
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
  return RunSteps(image, config, ConsoleStyle());
}

int RunSteps(const char* image, const char* config, const MessageStyle& style) {
  std::FILE* out = style.out;
  // Each `format` must hold exactly one %s, and `argument` must not be null, hence Shown() for
  // names not yet known to exist.
  auto fail = [&](int result, const char* format, const char* argument) {
    std::fputs(style.error, out);
    std::fprintf(out, format, argument);
    std::fputs(style.after_driver, out);
    return result;
  };
  for (const char* name : {image, config}) {
    if (!platform::PathExists(name)) {
      return fail(kUsageOrMissingFile, "Unable to open file: %s!", Shown(name));
    }
  }
  if (CheckImageSignature(image) != 0) {
    return fail(kSignatureMismatch, "File signature doesn't match!\nVersion %s expected.",
                kVersionText);
  }
  if (LoadConfigBlock(image) != 0) return fail(kImageNotRead, "Reading file %s.", image);
  // Works on the block in memory, so a merge that fails returns before the store below.
  if (MergeConfiguration(config, TheConfigBlock(), &style) != 0) {
    return fail(kMergeFailed, "Reading file %s.", config);
  }
  // The result is not looked at: equal names do not keep the block from being stored.
  WarnCallEqualsAlias(TheConfigBlock(), &style);
  if (StoreConfigBlock(image) != 0) return fail(kImageNotWritten, "Writing file %s.", image);
  return kSuccess;
}
