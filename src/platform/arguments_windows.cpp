#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstddef>

#include "platform/arguments.h"

namespace platform {
namespace {

// The longest command line that Windows takes, each character as three
// bytes of UTF-8 at most, with a zero byte for each argument: no heap.
constexpr std::size_t kMaxCommandLine = 32768;
char g_arguments[kMaxCommandLine * 4];

bool IsAscii(const wchar_t* text) {
  for (; *text != L'\0'; ++text) {
    if (*text >= 0x80) return false;
  }
  return true;
}

}  // namespace

void UseUtf8Arguments(int argc, char** argv) {
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return;
  // The two parsers agree on every ordinary command line; where they split
  // it otherwise, the narrow arguments stand as they are.
  if (count == argc) {
    std::size_t used = 0;
    for (int i = 0; i < argc; ++i) {
      // The narrow form of a character it cannot show is '?', which is
      // ASCII too: only the wide form tells.
      if (IsAscii(wide[i])) continue;
      int room = static_cast<int>(sizeof g_arguments - used);
      int length =
          WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, g_arguments + used, room, nullptr, nullptr);
      if (length <= 0) continue;
      argv[i] = g_arguments + used;
      used += static_cast<std::size_t>(length);
    }
  }
  LocalFree(wide);
}

}  // namespace platform
