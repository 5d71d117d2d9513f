// What pergolt's messages say, each after its style's prefix (see
// message_style.h). Reports that tell what pergolt will print quote these.
#ifndef PERGOLT_MESSAGES_TEXTS_H_
#define PERGOLT_MESSAGES_TEXTS_H_

namespace messages {

// The merge's; each ends its line.
inline constexpr char kPathWithoutEntry[] = "Reading path %s\n";     // the value
inline constexpr char kUseDefault[] = "Reading %s. Use default.\n";  // the key
inline constexpr char kCallEqualsAlias[] = "Digipeater Callsign and Alias are equal!\n";

// The run sequence's; each without a line end (the style's after_driver).
inline constexpr char kFileMissing[] = "Unable to open file: %s!";  // the name
inline constexpr char kBadSignature[] =
    "File signature doesn't match!\nVersion %s expected.";     // the firmware's version
inline constexpr char kFileNotRead[] = "Reading file %s.";     // the image or configuration
inline constexpr char kFileNotWritten[] = "Writing file %s.";  // the image
// The configuration's, each with its name.
inline constexpr char kFileTooLarge[] = "File %s is larger than 64 MiB.";
inline constexpr char kFileIsUtf16[] = "File %s is UTF-16: save it as plain text.";

}  // namespace messages

#endif  // PERGOLT_MESSAGES_TEXTS_H_
