/*
 * Parses a decimal number the way a wrapping 32-bit atoi would.
 */
#include "textconfig/ascii.h"

namespace ascii {

std::int32_t ParseDecimal(const char* text) {
  while (IsBlank(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') {
    negative = *text == '-';
    ++text;
  }
  // Unsigned arithmetic wraps by definition, where signed overflow would be undefined: 4294967302
  // comes out as 6.
  std::uint32_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10u + static_cast<std::uint32_t>(*text - '0');
  }
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace ascii
