/*
 * Builds readable text from raw bytes, one byte at a time.
 */
#include "printable/printable.h"

#include <cstdio>

namespace printable {

std::string Escaped(const std::string& bytes) {
  std::string out;
  // Unsigned, so that 0x80 prints as two digits; a negative char would widen to FFFFFF80 under
  // %02X.
  for (unsigned char c : bytes) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 0x0F];
  }
  return hex;
}

}  // namespace printable
