// Reads a file whole, from any kind of file (a regular file, a pipe, a FIFO,
// a terminal), for a program that must see one snapshot of its input however
// often it looks.
#ifndef PERGOLT_PLATFORM_READ_WHOLE_H_
#define PERGOLT_PLATFORM_READ_WHOLE_H_

#include <cstddef>
#include <string>

#include "platform/status.h"

namespace platform {

// EFBIG when the file holds more than `limit` bytes (reading stops there, so
// an endless input ends too).
Status ReadWhole(const char* name, std::size_t limit, std::string& bytes);
Status ReadWholeDescriptor(int fd, std::size_t limit, std::string& bytes);
// Standard input, in binary mode on every system.
Status ReadStandardInput(std::size_t limit, std::string& bytes);

}  // namespace platform

#endif  // PERGOLT_PLATFORM_READ_WHOLE_H_
