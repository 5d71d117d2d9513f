// The files that pergolt-tool's commands read: an image, checked and loaded
// with the system's reason for any failure, and a configuration read once,
// whole, so that every lookup of a run sees the same bytes.
#ifndef PERGOLT_COMPANION_INPUTS_H_
#define PERGOLT_COMPANION_INPUTS_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace companion {

// Larger configurations are refused: no real one comes near, and an
// endless input must end somewhere.
inline constexpr std::size_t kMaxConfigBytes = std::size_t{64} << 20;

struct Configuration {
  std::string name;   // as given; "-" is standard input
  std::string bytes;  // the whole file
};

// Reads CONFIG whole from any kind of file; "-" reads standard input.
// False after an error message with the system's reason, or when it is
// larger than kMaxConfigBytes.
bool ReadConfiguration(const std::string& name, Configuration& config);

// Warns when the image ends before the block does, which pergolt's store
// lengthens; `length` as the image has it now.
void WarnIfShort(const std::string& image, std::int64_t length);

// "NAME: the system's reason" for the last failed call's errno value.
std::string WithReason(const std::string& what, int error);

}  // namespace companion

#endif  // PERGOLT_COMPANION_INPUTS_H_
