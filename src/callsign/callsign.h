// A station address as the parameter block stores it: six ASCII characters,
// blank-filled, and one SSID byte laid out as in an AX.25 address octet.
#ifndef PERGOLT_CALLSIGN_CALLSIGN_H_
#define PERGOLT_CALLSIGN_CALLSIGN_H_

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace callsign {

inline constexpr std::size_t kCallsignChars = 6;
inline constexpr std::size_t kCallsignBytes = 7;
// Six characters, "-15" and the terminator.
inline constexpr std::size_t kCallsignTextSize = 10;
inline constexpr std::uint8_t kSsidBase = 0x60;
inline constexpr std::uint8_t kSsidBits = 0x1E;
inline constexpr int kMaxSsid = 15;

// The SSID byte that Parse writes for an SSID of 0 to kMaxSsid: bits 5 and 6
// set and the SSID in bits 1 to 4, as in the SSID octet of an AX.25 address.
constexpr std::uint8_t SsidByte(int number) {
  return static_cast<std::uint8_t>(kSsidBase | (number << 1));
}

// The SSID that a byte holds; its other bits are never consulted.
constexpr int SsidOf(std::uint8_t byte) { return (byte & kSsidBits) >> 1; }

struct Callsign {
  std::uint8_t call[kCallsignChars] = {};
  std::uint8_t ssid = 0;

  // Takes the field's six characters and only the SSID bits of its byte 6.
  void Load(const std::uint8_t* field);
  // Width 7 writes all seven bytes, width 6 the characters alone; below 6 it
  // writes a zero at byte 0 and returns null.
  std::uint8_t* Store(std::uint8_t* field, int width) const;
  // Writes the text form, CALL or CALL-n, into at least kCallsignTextSize bytes.
  char* Format(char* text, bool with_ssid) const;
  // Reads a text form. 0 for the empty text (record unchanged) and for an SSID
  // outside 0 to 15 (characters already replaced, SSID byte unchanged).
  int Parse(const char* text);

  int SsidNumber() const { return SsidOf(ssid); }
  bool Empty() const { return call[0] == 0; }
};

// Writes the text form of six characters, as the alias and a record's
// characters without its SSID show: up to the first blank. A zero byte among
// them simply ends the text. Into at least kCallsignChars + 1 bytes.
char* FormatCharacters(const std::uint8_t* chars, char* text);

// How Parse divides a text: `length` characters run up to the first hyphen,
// blank or the end; the first `taken` of them (six at most) become the
// callsign; `ssid` points behind the hyphen that follows them, where the SSID
// is read from, and is null when no hyphen follows.
struct CallsignText {
  std::size_t length;
  std::size_t taken;
  const char* ssid;
};
CallsignText SplitCallsignText(const char* text);

static_assert(sizeof(Callsign) == kCallsignBytes);
static_assert(std::is_trivially_copyable_v<Callsign>);
static_assert(std::is_standard_layout_v<Callsign>);

}  // namespace callsign

#endif  // PERGOLT_CALLSIGN_CALLSIGN_H_
