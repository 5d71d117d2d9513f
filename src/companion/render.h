// Text forms of the block's fields, for people and for JSON, and what an
// image holds that no configuration file could have put there.
#ifndef PERGOLT_COMPANION_RENDER_H_
#define PERGOLT_COMPANION_RENDER_H_

#include <string>
#include <vector>

#include "image/config_block.h"
#include "image/fields.h"

namespace companion {

// The field's value as a configuration file would write it: a callsign or a
// list as the merge's default text shows it, a number in decimal, a text up
// to its terminator (or its width). Bytes exactly as they are.
std::string FieldValue(const Field& f, const ConfigBlock& block);

bool IsNumber(const Field& f);
unsigned NumberValue(const Field& f, const ConfigBlock& block);

// The value for people: texts quoted, every byte that is not printable ASCII
// escaped as \xNN, an empty callsign or list as "(empty)"; `masked` shows the
// value as asterisks.
std::string Shown(const Field& f, const ConfigBlock& block, bool masked);

// What the field holds that the configuration file format cannot produce.
std::vector<std::string> Flags(const Field& f, const ConfigBlock& block);

// A JSON string literal; each byte above 0x7F stands for the character of the
// same number, so that every byte value survives.
std::string JsonString(const std::string& bytes);

// Bytes with non-printable ones escaped as \xNN and backslashes doubled.
std::string Escaped(const std::string& bytes);

// The escaped bytes between single quotes, as messages quote a value.
std::string Quoted(const std::string& bytes);

// The fields in block order, for listings.
std::vector<const Field*> FieldsInBlockOrder();

inline bool IsSecret(const Field& f) { return std::string(f.key) == "SysopPassword"; }

}  // namespace companion

#endif  // PERGOLT_COMPANION_RENDER_H_
