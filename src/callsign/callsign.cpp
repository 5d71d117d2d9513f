#include "callsign/callsign.h"

#include <cstring>

#include "textconfig/ascii.h"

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

char* Callsign::Format(char* text, bool with_ssid) const {
  std::size_t n = 0;
  // A zero byte does not end the copy: the text then simply ends there.
  while (n < kCallsignChars && !ascii::IsBlank(static_cast<char>(call[n]))) {
    text[n] = static_cast<char>(call[n]);
    ++n;
  }
  text[n] = '\0';
  int number = SsidNumber();
  if (with_ssid && number != 0) {
    text[n++] = '-';
    if (number >= 10) text[n++] = '1';
    text[n++] = static_cast<char>('0' + number % 10);
    text[n] = '\0';
  }
  return text;
}

int Callsign::Parse(const char* text) {
  if (text[0] == '\0') return 0;
  const char* cursor = text;
  bool stopped = false;
  for (std::size_t i = 0; i < kCallsignChars; ++i) {
    char c = *cursor;
    if (stopped || c == '\0' || c == '-' || ascii::IsBlank(c)) {
      stopped = true;
      call[i] = ' ';
    } else {
      call[i] = static_cast<std::uint8_t>(ascii::ToUpper(c));
      ++cursor;
    }
  }
  std::int32_t number = 0;
  if (*cursor == '-') {
    number = ascii::ParseDecimal(cursor + 1);
    if (number < 0 || number > 15) return 0;
  }
  ssid = static_cast<std::uint8_t>(kSsidBase | (number << 1));
  return 1;
}
