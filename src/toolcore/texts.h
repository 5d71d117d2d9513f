// What pergolt-tool's messages say where more than one of its parts says
// it, as pergolt's own are in messages/texts.h: a message that one command
// changes, the others give the same.
#ifndef PERGOLT_TOOLCORE_TEXTS_H_
#define PERGOLT_TOOLCORE_TEXTS_H_

namespace pergolt_tool::texts {

// After a path key's value that holds no callsign, which stops the merge.
inline constexpr char kHoldsNoCallsign[] = " holds no callsign";
// Before an image's name.
inline constexpr char kCannotFindImage[] = "cannot find image ";
inline constexpr char kCannotReadImage[] = "cannot read image ";
// Before the --fill value that was given, in quotes.
inline constexpr char kFillIsNoByte[] = "--fill takes a byte from 0 to 255 (0xFF), not '";

}  // namespace pergolt_tool::texts

#endif  // PERGOLT_TOOLCORE_TEXTS_H_
