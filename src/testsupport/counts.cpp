/*
 * Reads a test's run count from the environment and falls back to the caller's default.
 */
#include "testsupport/counts.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace testsupport {

int CountFromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  int count = 0;
  const char* end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, count);
  // from_chars takes no leading blank or plus sign, and "10k" stops at the k, short of end.
  if (error != std::errc() || stop != end || count <= 0) {
    ADD_FAILURE() << name << "='" << text << "' is no positive count";
    return fallback;
  }
  return count;
}

}  // namespace testsupport
