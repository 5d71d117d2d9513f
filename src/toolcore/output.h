// Where pergolt-tool's results go: standard output, checked before the
// program ends, or a file that appears whole or not at all.
#ifndef PERGOLT_TOOLCORE_OUTPUT_H_
#define PERGOLT_TOOLCORE_OUTPUT_H_

#include <string>

namespace pergolt_tool {

// The status to end with: kOutputFailed, after an error message, when
// standard output could not be written; kOutputReaderGone, quietly, when
// that was because its reader had gone; else `status`.
int FinishStandardOutput(int status);

// Whether the write to standard output that just failed went to a pipe that
// nobody reads any more.
bool StandardOutputReaderGone();

// `text`, made with "\n" line ends, as this system's text files end their
// lines: CR LF on Windows, where standard output in text mode writes them so
// too, and "\n" elsewhere. A file written with -o then holds the very bytes
// that a redirected standard output would.
std::string WithSystemLineEnds(const std::string& text);

// Puts `bytes` at `name` whole, readable by its owner alone: a new file in
// name's folder renamed over it once written and flushed. Refuses when
// `name` is the file `protect` (an image must never be overwritten by what
// was read from it). kClean; kCannotCreate after an error message; or
// kScratchLeft, written, after a warning that names the scratch file that
// could not be removed.
int WriteOutputFile(const std::string& name, const std::string& bytes, const std::string& protect);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_OUTPUT_H_
