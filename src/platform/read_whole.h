// Reads a file whole, from any kind of file (a regular file, a pipe, a FIFO,
// a terminal), for a program that must see one snapshot of its input however
// often it looks. Errors are errno values, for messages with the system's
// reason.
#ifndef PERGOLT_PLATFORM_READ_WHOLE_H_
#define PERGOLT_PLATFORM_READ_WHOLE_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// 0, or an errno value: EFBIG when the file holds more than `limit` bytes
// (reading stops there, so an endless input ends too).
int ReadWhole(const char* name, std::size_t limit, std::string& bytes);
int ReadWholeDescriptor(int fd, std::size_t limit, std::string& bytes);
// Standard input, in binary mode on every system.
int ReadStandardInput(std::size_t limit, std::string& bytes);

// 0 when the file can be opened and read (a directory cannot), with its size
// in `size` where one is asked for; else an errno value. Reads at most one
// byte.
int CheckReadable(const char* name, std::int64_t* size = nullptr);

}  // namespace platform

#endif  // PERGOLT_PLATFORM_READ_WHOLE_H_
