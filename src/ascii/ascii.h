// Character rules of the configuration files, independent of any locale:
// only ASCII letters have a case, only the six C blanks are white space, and
// bytes 0x80 to 0xFF are ordinary characters.
#ifndef PERGOLT_ASCII_ASCII_H_
#define PERGOLT_ASCII_ASCII_H_

#include <cstddef>
#include <cstdint>

namespace ascii {

// Tab, line feed, vertical tab, form feed and carriage return are 9 to 13.
constexpr bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

constexpr bool EqualIgnoringCase(char a, char b) { return ToUpper(a) == ToUpper(b); }

// Compares `n` bytes, ASCII letters without regard to case.
inline bool EqualIgnoringCase(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (!EqualIgnoringCase(a[i], b[i])) return false;
  }
  return true;
}

// The decimal conversion of the configuration values and of SSID suffixes:
// leading blanks, one optional sign, digits up to the first other character.
// Digits accumulate modulo 2^32 so that any length of input is defined; the
// result is that value read as a signed 32-bit number.
std::int32_t ParseDecimal(const char* text);

// What ParseDecimal takes of a text, as offsets into it: the sign, if any, or
// else the first digit at `begin`, behind the leading blanks; the digits from
// `digits` to `end`. No digits when `digits` equals `end`.
struct DecimalSpan {
  std::size_t begin;
  std::size_t digits;
  std::size_t end;
};
DecimalSpan ScanDecimal(const char* text);

}  // namespace ascii

#endif  // PERGOLT_ASCII_ASCII_H_
