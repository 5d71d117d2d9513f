// The command line as UTF-8 on every system, so that a name the user typed
// reaches the file layer whole. POSIX systems hand the bytes on as they came;
// on Windows the C runtime's narrow command line turns what lies outside the
// code page into '?', and only the wide one holds it all.
#ifndef PERGOLT_PLATFORM_ARGUMENTS_H_
#define PERGOLT_PLATFORM_ARGUMENTS_H_

namespace platform {

// Puts in `argv` the UTF-8 form of each argument that holds more than plain
// ASCII; an argument in ASCII keeps its bytes.
// The new arguments last to the end of the program.
void UseUtf8Arguments(int argc, char** argv);

}  // namespace platform

#endif  // PERGOLT_PLATFORM_ARGUMENTS_H_
