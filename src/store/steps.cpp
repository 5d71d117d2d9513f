#include "store/steps.h"

#include <cstdio>

#include "image/config_block.h"
#include "merge/merge.h"
#include "messages/message_style.h"
#include "messages/texts.h"

namespace store {
namespace {

// The one sequence, for either kind of reaching the image.
template <class Image>
int Steps(Image& image, const char* image_name, const textconfig::Source& config,
          const char* config_name, const messages::MessageStyle* style, const StepHooks& hooks) {
  image::ConfigBlock& block = image::TheConfigBlock();
  if (int result = image.Check(); result != kSuccess) {
    if (result != kSignatureMismatch) return result;
    return messages::Fail(style, kSignatureMismatch, messages::kBadSignature, kImageVersion);
  }
  if (hooks.after_check != nullptr) {
    if (int result = hooks.after_check->Run(image.file()); result != kSuccess) return result;
  }
  if (!image.Load(block))
    return messages::Fail(style, kImageNotRead, messages::kFileNotRead, image_name);
  if (hooks.loaded != nullptr) *hooks.loaded = block;
  if (merge::MergeConfiguration(config, block, style, hooks.observer) != 0) {
    return messages::Fail(style, kMergeFailed, messages::kFileNotRead, config_name);
  }
  merge::WarnCallEqualsAlias(block, style);
  if (!image.Store(block)) {
    return messages::Fail(style, kImageNotWritten, messages::kFileNotWritten, image_name);
  }
  return kSuccess;
}

}  // namespace

int RunSteps(Storage& image, const char* image_name, const textconfig::Source& config,
             const char* config_name, const messages::MessageStyle* style, const StepHooks& hooks) {
  return Steps(image, image_name, config, config_name, style, hooks);
}

int RunSteps(BinaryImage& image, const char* image_name, const textconfig::Source& config,
             const char* config_name, const messages::MessageStyle* style, const StepHooks& hooks) {
  return Steps(image, image_name, config, config_name, style, hooks);
}

}  // namespace store
