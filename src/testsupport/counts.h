// How long a randomised test runs: CI sizes the longest ones to the time it
// has, a developer's run keeps each test's own default.
#ifndef PERGOLT_TESTSUPPORT_COUNTS_H_
#define PERGOLT_TESTSUPPORT_COUNTS_H_

namespace testsupport {

// The positive count in the environment variable `name`, else `fallback`. A
// value that is no positive count fails the calling test and gives
// `fallback`: a typo must not shrink a run to nothing unseen.
int CountFromEnvironment(const char* name, int fallback);

}  // namespace testsupport

#endif  // PERGOLT_TESTSUPPORT_COUNTS_H_
