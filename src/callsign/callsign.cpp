#include "callsign/callsign.h"

#include <cstring>

#include "ascii/ascii.h"

namespace callsign {

void Callsign::Load(const std::uint8_t* field) {
  std::memcpy(call, field, kCallsignChars);
  ssid = field[kCallsignChars] & kSsidBits;
}

std::uint8_t* Callsign::Store(std::uint8_t* field, int width) const {
  if (width < static_cast<int>(kCallsignChars)) {
    field[0] = 0;
    return nullptr;
  }
  std::memcpy(field, call, kCallsignChars);
  if (width > static_cast<int>(kCallsignChars)) field[kCallsignChars] = ssid;
  return field;
}

namespace {

// The characters' count up to the first blank. A zero byte does not end the
// copy, so that an SSID goes behind all of them: the text then simply ends
// at the zero.
std::size_t CopyCharacters(const std::uint8_t* chars, char* text) {
  std::size_t n = 0;
  while (n < kCallsignChars && !ascii::IsBlank(static_cast<char>(chars[n]))) {
    text[n] = static_cast<char>(chars[n]);
    ++n;
  }
  text[n] = '\0';
  return n;
}

}  // namespace

char* FormatCharacters(const std::uint8_t* chars, char* text) {
  CopyCharacters(chars, text);
  return text;
}

char* Callsign::Format(char* text, bool with_ssid) const {
  std::size_t n = CopyCharacters(call, text);
  int number = SsidNumber();
  if (with_ssid && number != 0) {
    text[n++] = '-';
    if (number >= 10) text[n++] = '1';
    text[n++] = static_cast<char>('0' + number % 10);
    text[n] = '\0';
  }
  return text;
}

CallsignText SplitCallsignText(const char* text) {
  CallsignText parts{0, 0, nullptr};
  while (text[parts.length] != '\0' && text[parts.length] != '-' &&
         !ascii::IsBlank(text[parts.length])) {
    ++parts.length;
  }
  parts.taken = parts.length < kCallsignChars ? parts.length : kCallsignChars;
  // A seventh character, like a blank, ends the callsign: no SSID then.
  if (text[parts.taken] == '-') parts.ssid = text + parts.taken + 1;
  return parts;
}

int Callsign::Parse(const char* text) {
  if (text[0] == '\0') return 0;
  CallsignText parts = SplitCallsignText(text);
  for (std::size_t i = 0; i < kCallsignChars; ++i) {
    call[i] = i < parts.taken ? static_cast<std::uint8_t>(ascii::ToUpper(text[i])) : ' ';
  }
  std::int32_t number = 0;
  if (parts.ssid != nullptr) {
    number = ascii::ParseDecimal(parts.ssid);
    if (number < 0 || number > kMaxSsid) return 0;
  }
  ssid = SsidByte(number);
  return 1;
}

}  // namespace callsign
