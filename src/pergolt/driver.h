// The pergolt run: banner, arguments, the existence tests and the read of
// the configuration, then the steps from the signature check to the store
// (store/steps.h), each failure with its own message and result.
#ifndef PERGOLT_PERGOLT_DRIVER_H_
#define PERGOLT_PERGOLT_DRIVER_H_

#include "store/steps.h"

namespace messages {
struct MessageStyle;
}

namespace pergolt {

inline constexpr const char* kVersionText = store::kImageVersion;
inline constexpr char kBuildDate[] = "Jun 20 2005";

// Results, which become the exit status (-1 is 255 on POSIX).
inline constexpr int kUsageOrMissingFile = -1;
inline constexpr int kSuccess = store::kSuccess;
inline constexpr int kSignatureMismatch = store::kSignatureMismatch;
inline constexpr int kImageNotRead = store::kImageNotRead;
inline constexpr int kMergeFailed = store::kMergeFailed;
inline constexpr int kImageNotWritten = store::kImageNotWritten;

// The whole pergolt program: banner, arguments, then RunSteps.
int RunPergolt(int argc, const char* const* argv);

// From the existence tests to the store, for two names already sorted out;
// messages go out in `style`. A null name counts as missing.
int RunSteps(const char* image, const char* config, const messages::MessageStyle& style);

}  // namespace pergolt

#endif  // PERGOLT_PERGOLT_DRIVER_H_
