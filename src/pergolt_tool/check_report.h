// The renderings of check's findings: one line each for people, one JSON
// document for programs and the page. Both are made from the same records
// and say the same of each.
#ifndef PERGOLT_PERGOLT_TOOL_CHECK_REPORT_H_
#define PERGOLT_PERGOLT_TOOL_CHECK_REPORT_H_

#include <string>

#include "pergolt_tool/check.h"

namespace pergolt_tool {

// check's exit status for findings up to `worst`: 0 notes at most, 1
// warnings, 2 errors.
int StatusFor(Severity worst);

// "FILE:LINE: severity: message", or "FILE: severity: message" for the
// file as a whole; no line end.
std::string ConsoleLine(const std::string& file, const Diagnostic& d);

// The record as one JSON object: line, severity, message, key, stored and
// image_bits (the last three null where the record has none).
std::string JsonRecord(const Diagnostic& d);

// Checks the configuration `bytes` read from `file` and prints its findings,
// as they are found, one line each or as one JSON document; check's exit
// status.
int CheckForConsole(const std::string& file, const std::string& bytes, bool reveal_secrets);
int CheckAsJson(const std::string& file, const std::string& bytes, bool reveal_secrets);

}  // namespace pergolt_tool

#endif  // PERGOLT_PERGOLT_TOOL_CHECK_REPORT_H_
