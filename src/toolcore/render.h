// Text forms of the block's fields, for people and for JSON, and what an
// image holds that no configuration file could have put there.
#ifndef PERGOLT_TOOLCORE_RENDER_H_
#define PERGOLT_TOOLCORE_RENDER_H_

#include <string>
#include <vector>

#include "image/config_block.h"
#include "image/fields.h"
#include "printable/printable.h"

namespace pergolt_tool {

// The field's value as a configuration file would write it: a callsign or a
// list as the merge's default text shows it, a number in decimal, a text up
// to its terminator (or its width). Bytes exactly as they are.
std::string FieldValue(const image::Field& f, const image::ConfigBlock& block);

// What a masked value shows instead of its bytes.
inline constexpr char kMasked[] = "********";
// What an empty callsign or list shows.
inline constexpr char kShownEmpty[] = "(empty)";

// The value as JSON: a number as a JSON number, anything else as a string.
std::string JsonValue(const image::Field& f, const image::ConfigBlock& block, bool masked);

// The value for people: texts quoted, every byte that is not printable ASCII
// escaped as \xNN, an empty callsign or list as kShownEmpty; `masked` shows the
// value as asterisks.
std::string Shown(const image::Field& f, const image::ConfigBlock& block, bool masked);

// What the field holds that the configuration file format cannot produce.
std::vector<std::string> Flags(const image::Field& f, const image::ConfigBlock& block);

// A JSON string literal; each byte above 0x7F stands for the character of the
// same number, so that every byte value survives.
std::string JsonString(const std::string& bytes);

// Messages show a value or a name whole up to this many bytes, the most any
// key takes; of a longer one, which a table cell or a site's name may be,
// only the first so many, so that a message never carries megabytes.
inline constexpr std::size_t kShownBytes = image::kMaxValueLength;

// `bytes` whole, or its first kShownBytes bytes and "... (N bytes)".
std::string Clipped(const std::string& bytes);

// `bytes` escaped as Quoted escapes them, without the quotes: a name
// that a message shows bare, such as a site's from a table's cell.
std::string Unquoted(const std::string& bytes);

// The escaped bytes between single quotes, as messages quote a value; one
// longer than kShownBytes bytes cut as Clipped cuts it:
// 'QQQ...Q'... (10485760 bytes).
std::string Quoted(const std::string& bytes);

// A record's six characters as their text form shows them, without an SSID.
std::string Characters(const std::uint8_t* call);

// A byte as "0x" and two hexadecimal digits.
std::string Hex(unsigned byte);

// Where the field's bytes in `a` and `b` first differ; its width when they
// do not.
std::size_t FirstDifference(const image::Field& f, const image::ConfigBlock& a,
                            const image::ConfigBlock& b);

// The values a number field can hold, "0 to 255" or "0 to 65535".
std::string NumberRange(const image::Field& f);
// What any field's value may be, as image::LimitText words it.
std::string LimitText(const image::Field& f);

// pergolt's error message for `format` (one of messages/texts.h) and
// `argument` as a report quotes it: in double quotes, without the BEL and
// the line end.
std::string QuotedError(const char* format, const char* argument);
// The words of such a message before its argument, quoted so.
std::string QuotedErrorLead(const char* format);
// A text of pergolt's that takes no argument, quoted so without a prefix.
std::string QuotedText(const char* text);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_RENDER_H_
