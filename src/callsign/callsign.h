// A station address as the parameter block stores it: six ASCII characters,
// blank-filled, and one SSID byte laid out as in an AX.25 address octet.
#ifndef PERGOLT_CALLSIGN_CALLSIGN_H_
#define PERGOLT_CALLSIGN_CALLSIGN_H_

#include <cstddef>
#include <cstdint>
#include <type_traits>

inline constexpr std::size_t kCallsignChars = 6;
inline constexpr std::size_t kCallsignBytes = 7;
// Six characters, "-15" and the terminator.
inline constexpr std::size_t kCallsignTextSize = 10;
inline constexpr std::uint8_t kSsidBase = 0x60;
inline constexpr std::uint8_t kSsidBits = 0x1E;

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

  int SsidNumber() const { return (ssid >> 1) & 0x0F; }
  bool Empty() const { return call[0] == 0; }
};

static_assert(sizeof(Callsign) == kCallsignBytes);
static_assert(std::is_trivially_copyable_v<Callsign>);
static_assert(std::is_standard_layout_v<Callsign>);

#endif  // PERGOLT_CALLSIGN_CALLSIGN_H_
