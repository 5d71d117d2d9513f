// Inside the platform layer, on Windows only: names travel through the
// programs as UTF-8 and reach the system as UTF-16, so that a name outside
// the system's code page opens as the user typed it.
#ifndef PERGOLT_PLATFORM_WIDE_NAME_H_
#define PERGOLT_PLATFORM_WIDE_NAME_H_

#include <cstddef>

namespace platform::sys {

inline constexpr std::size_t kMaxWideName = 32768;  // the system's own limit

class WideName {
 public:
  // A name that is not UTF-8 is taken in the system's code page, as the C
  // runtime would; one too long for the limit converts to "".
  explicit WideName(const char* name);
  WideName(const WideName&) = delete;
  WideName& operator=(const WideName&) = delete;
  const wchar_t* get() const { return wide_; }

 private:
  wchar_t wide_[kMaxWideName];
};

}  // namespace platform::sys

#endif  // PERGOLT_PLATFORM_WIDE_NAME_H_
