// How a program's result reaches whoever started it.
#ifndef PERGOLT_PLATFORM_EXIT_STATUS_H_
#define PERGOLT_PLATFORM_EXIT_STATUS_H_

namespace platform {

// The result leaves main unchanged on every platform: a POSIX shell sees the
// low eight bits, so -1 reads as 255 there, while Windows keeps all 32 and
// %ERRORLEVEL% reads -1, as users of the firmware's tools expect. Standard
// output, by contrast, is the C runtime's: in text mode on Windows, each line
// feed goes out as CR LF.
constexpr int ExitStatus(int result) { return result; }

}  // namespace platform

#endif  // PERGOLT_PLATFORM_EXIT_STATUS_H_
