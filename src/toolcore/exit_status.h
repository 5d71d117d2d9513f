// The statuses pergolt-tool ends with. apply passes pergolt's own results on
// unchanged (driver.h), but for --strict's; every other command ends with
// one of these.
#ifndef PERGOLT_TOOLCORE_EXIT_STATUS_H_
#define PERGOLT_TOOLCORE_EXIT_STATUS_H_

#include "pergolt/driver.h"

namespace pergolt_tool {

// pergolt's results, which apply and set pass on; -1 is the 255 that a
// shell sees.
inline constexpr int kPergoltMissingFile = pergolt::kUsageOrMissingFile & 0xFF;
inline constexpr int kPergoltNoSignature = pergolt::kSignatureMismatch;
inline constexpr int kPergoltImageNotRead = pergolt::kImageNotRead;
inline constexpr int kPergoltNoCallsign = pergolt::kMergeFailed;
inline constexpr int kPergoltNotWritten = pergolt::kImageNotWritten;

inline constexpr int kClean = 0;     // done, and nothing to report
inline constexpr int kReported = 1;  // done, with something to tell: changes
                                     // diff foresees, fields an export cannot
                                     // carry exactly, warnings of check
inline constexpr int kFailed = 2;    // an input cannot be read, or it holds
                                     // what would stop pergolt

// From the BSD list that mail and build tools share.
inline constexpr int kUsageError = 64;     // the command line is wrong
inline constexpr int kStrictRefused = 65;  // apply --strict: check warns of the
                                           // configuration; nothing written
inline constexpr int kNoInput = 66;        // the configuration cannot be read
inline constexpr int kCannotCreate = 73;   // an output file or a backup cannot be made
inline constexpr int kOutputFailed = 74;   // standard output cannot be written
inline constexpr int kScratchLeft = 71;    // done, but a scratch file (a whole
                                           // copy) could not be removed; the
                                           // warning names it
inline constexpr int kImageBusy = 75;      // other runs kept replacing a load
                                           // file; nothing written, run again

// What a POSIX shell reports for a program that SIGPIPE ended (128 + 13):
// POSIX systems end the program so at a write to a pipe that nobody reads
// any more, and Windows, which has no such signal, ends with the same.
inline constexpr int kOutputReaderGone = 141;

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_EXIT_STATUS_H_
