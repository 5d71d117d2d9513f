// The one sequence of steps of every run that writes an image: check, load,
// merge, store, on one file held open and locked throughout. pergolt runs
// it; so does every command of pergolt-tool that writes an image.
#ifndef PERGOLT_STORE_STEPS_H_
#define PERGOLT_STORE_STEPS_H_

#include "store/storage.h"

namespace image {
struct ConfigBlock;
class ImageFile;
}  // namespace image
namespace merge {
class MergeObserver;
}
namespace messages {
struct MessageStyle;
}
namespace textconfig {
class Source;
}

namespace store {

// The firmware version that the signature belongs to.
inline constexpr char kImageVersion[] = "1.9";

// Results, which pergolt ends with.
inline constexpr int kSuccess = 0;
inline constexpr int kSignatureMismatch = 1;
inline constexpr int kImageNotRead = 2;
inline constexpr int kMergeFailed = 3;
inline constexpr int kImageNotWritten = 4;
// A load file that other runs kept putting anew in its name's place while
// this run waited for it: never a binary image, so never pergolt's.
inline constexpr int kImageKeptReplaced = 75;
// An image longer than its storage was told to take: pergolt's never is.
inline constexpr int kImageTooLarge = 76;

// Told of the image once it is open, locked and its signature checked,
// before the load: a caller's step that must see the image as this run
// found it. A result other than kSuccess ends the run with that result, the
// image untouched.
class CheckedImageStep {
 public:
  virtual int Run(const image::ImageFile& image) = 0;

 protected:
  ~CheckedImageStep() = default;
};

// What a caller may hear of a run; each may be null.
struct StepHooks {
  merge::MergeObserver* observer = nullptr;  // told of every key
  CheckedImageStep* after_check = nullptr;
  image::ConfigBlock* loaded = nullptr;  // receives the block as loaded
};

// The steps on `image` (named `image_name` in messages) with the
// configuration `config` (named `config_name`): the result tells which
// step stopped; the merged block is left in image::TheConfigBlock(). With
// a null `style` nothing is printed, for a caller that reports in words of
// its own.
int RunSteps(Storage& image, const char* image_name, const textconfig::Source& config,
             const char* config_name, const messages::MessageStyle* style,
             const StepHooks& hooks = {});
// The same steps, the same code, on a binary image reached directly.
int RunSteps(BinaryImage& image, const char* image_name, const textconfig::Source& config,
             const char* config_name, const messages::MessageStyle* style,
             const StepHooks& hooks = {});

}  // namespace store

#endif  // PERGOLT_STORE_STEPS_H_
