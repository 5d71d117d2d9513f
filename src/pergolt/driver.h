// The pergolt run: banner, arguments, and the five steps from the signature
// check to the store, each failure with its own message and result.
#ifndef PERGOLT_PERGOLT_DRIVER_H_
#define PERGOLT_PERGOLT_DRIVER_H_

namespace image {
class ImageFile;
}
namespace merge {
class MergeObserver;
}
namespace messages {
struct MessageStyle;
}
namespace textconfig {
class Source;
}

namespace pergolt {

inline constexpr char kVersionText[] = "1.9";
inline constexpr char kBuildDate[] = "Jun 20 2005";

// Results, which become the exit status (-1 is 255 on POSIX).
inline constexpr int kUsageOrMissingFile = -1;
inline constexpr int kSuccess = 0;
inline constexpr int kSignatureMismatch = 1;
inline constexpr int kImageNotRead = 2;
inline constexpr int kMergeFailed = 3;
inline constexpr int kImageNotWritten = 4;

// The whole pergolt program: banner, arguments, then RunSteps.
int RunPergolt(int argc, const char* const* argv);

// From the existence tests to the store, for two names already sorted out;
// messages go out in `style`. A null name counts as missing.
int RunSteps(const char* image, const char* config, const messages::MessageStyle& style);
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

// The same with the configuration taken from `config`, which the caller has
// found already; `config_name` names it in messages. With a null `style`
// nothing is printed, for a caller that reports in words of its own: the
// result tells which step stopped, and `observer` hears of every key.
int RunSteps(const char* image, const textconfig::Source& config, const char* config_name,
             const messages::MessageStyle* style, merge::MergeObserver* observer = nullptr,
             CheckedImageStep* after_check = nullptr);

}  // namespace pergolt

#endif  // PERGOLT_PERGOLT_DRIVER_H_
