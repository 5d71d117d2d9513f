#include "toolcore/output.h"

namespace pergolt_tool {

std::string WithSystemLineEnds(const std::string& text) {
  std::string crlf;
  crlf.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

}  // namespace pergolt_tool
