/*
 * Reads a configuration into memory and words the messages about inputs. Read errors arrive as
 * errno values, with 0 for success; ReadConfiguration prints them as text, mostly through
 * WithReason, and returns false.
 */
#include "companion/inputs.h"

#include <cerrno>
#include <cstring>

#include "companion/cli.h"
#include "image/config_block.h"
#include "platform/read_whole.h"

namespace companion {

std::string WithReason(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

bool ReadConfiguration(const std::string& name, Configuration& config) {
  config.name = name;
  int error = name == "-" ? platform::ReadStandardInput(kMaxConfigBytes, config.bytes)
                          : platform::ReadWhole(name.c_str(), kMaxConfigBytes, config.bytes);
  if (error == 0) return true;
  std::string shown = name == "-" ? std::string("standard input") : name;
  // EFBIG gets its own message, which names the limit: 64 << 20 bytes, shifted back by 20, gives
  // 64 MiB.
  if (error == EFBIG) {
    Error("configuration file " + shown + " is larger than " +
          std::to_string(kMaxConfigBytes >> 20) + " MiB; nothing done");
  } else {
    Error(WithReason("cannot read configuration file " + shown, error));
  }
  return false;
}

void WarnIfShort(const std::string& image, std::int64_t length) {
  auto end = static_cast<std::int64_t>(image::kBlockEnd);
  // An image that ends exactly where the block does gets no warning.
  if (length >= end) return;
  Warning(image + " is " + std::to_string(length) + " bytes long, shorter than the block: " +
          "pergolt will lengthen it to " + std::to_string(end) + " bytes");
}

}  // namespace companion
