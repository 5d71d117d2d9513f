// The renderings of check's findings: one line each for people, one JSON
// document for programs and the page. Both are made from the same records
// and say the same of each.
#ifndef PERGOLT_TOOLCORE_CHECK_REPORT_H_
#define PERGOLT_TOOLCORE_CHECK_REPORT_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "toolcore/check.h"

namespace pergolt_tool {

inline constexpr std::size_t kNoSite = static_cast<std::size_t>(-1);

// One finding of check, of one file or of a network of them, as every
// rendering shows it: a diagnostic with the file it is about and, in a
// network, the site that it makes fail.
struct Finding {
  std::string file;
  std::uint32_t line;  // 0: the file as a whole
  Severity severity;
  std::string message;
  std::size_t site = kNoSite;  // an index into the network's sites
  const image::Field* field = nullptr;
  std::optional<StoredBytes> stored;
};

// The diagnostic `d` of `file`, for the site `site`.
Finding FindingOf(const std::string& file, const Diagnostic& d, std::size_t site = kNoSite);

// check's exit status for findings up to `worst`: 0 notes at most, 1
// warnings, 2 errors.
int StatusFor(Severity worst);

// "FILE:LINE: severity: message", or "FILE: severity: message" for the
// file as a whole; no line end.
std::string FindingText(const Finding& f);

// The record as one JSON object: file, line, severity, site (`site_name`,
// null without one), message, key, stored and image_bits (the last three
// null where the record has none).
std::string JsonRecord(const Finding& f, const std::string* site_name);

// Checks the configuration `bytes` read from `file` and prints its findings,
// as they are found, one line each or as one JSON document; check's exit
// status. `quiet` leaves out the notes on text keys that the file does not set.
int CheckForConsole(const std::string& file, const std::string& bytes, bool reveal_secrets,
                    bool quiet);
int CheckAsJson(const std::string& file, const std::string& bytes, bool reveal_secrets, bool quiet);

}  // namespace pergolt_tool

#endif  // PERGOLT_TOOLCORE_CHECK_REPORT_H_
