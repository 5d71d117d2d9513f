/*
 * Reads the number at the start of a text: ScanDecimal finds the offsets, and ParseDecimal
 * converts just the digits between them.
 */
#include "ascii/ascii.h"

namespace ascii {

DecimalSpan ScanDecimal(const char* text) {
  DecimalSpan span{0, 0, 0};
  while (IsBlank(text[span.begin])) ++span.begin;
  span.digits = span.begin;
  if (text[span.digits] == '+' || text[span.digits] == '-') ++span.digits;
  span.end = span.digits;
  while (text[span.end] >= '0' && text[span.end] <= '9') ++span.end;
  return span;
}

std::int32_t ParseDecimal(const char* text) {
  const DecimalSpan span = ScanDecimal(text);
  std::uint32_t value = 0;
  for (std::size_t i = span.digits; i < span.end; ++i) {
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  }
  // Negating in unsigned arithmetic wraps instead of overflowing, so "-4294967295" gives 1.
  if (text[span.begin] == '-') value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace ascii
