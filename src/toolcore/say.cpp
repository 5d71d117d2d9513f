/*
 * Prints each message as one stderr line, passed as an argument so its percent signs stay literal.
 */
#include "toolcore/say.h"

#include <cstdio>

namespace pergolt_tool {

void Error(const std::string& message) {
  std::fprintf(stderr, "%s%s\n", kErrorPrefix, message.c_str());
}

void Warning(const std::string& message) {
  std::fprintf(stderr, "%s%s\n", kWarningPrefix, message.c_str());
}

}  // namespace pergolt_tool
