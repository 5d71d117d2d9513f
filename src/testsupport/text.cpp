/*
 * Cuts a text after each LF, so that joining the pieces gives it back: "a\nb" becomes "a\n" and
 * "b".
 */
#include "testsupport/text.h"

namespace testsupport {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = text.find('\n', at);
    next = next == std::string::npos ? text.size() : next + 1;
    lines.push_back(text.substr(at, next - at));
    at = next;
  }
  return lines;
}

}  // namespace testsupport
