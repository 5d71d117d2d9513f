// Where pergolt-tool's own messages go: the error stream, each after the
// prefix of its kind, the same for every command and for the page.
#ifndef PERGOLT_TOOLCORE_SAY_H_
#define PERGOLT_TOOLCORE_SAY_H_

#include <string>

namespace pergolt_tool {

// What begins each of the program's messages on the error stream, its own
// and those of pergolt's steps that apply runs.
inline constexpr char kErrorPrefix[] = "pergolt-tool: error: ";
inline constexpr char kWarningPrefix[] = "pergolt-tool: warning: ";
inline constexpr char kNotePrefix[] = "pergolt-tool: note: ";

// The message after its prefix on the error stream, with a line end.
void Error(const std::string& message);
void Warning(const std::string& message);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_SAY_H_
