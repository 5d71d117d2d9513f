/*
 * Renders diagnostics while the check is still running. Printer is the sink handed to
 * CheckConfiguration: it makes a Finding of each diagnostic, prints it at once as text or as a
 * JSON object, and keeps a count and the worst severity. The exit status comes from those two, so
 * Status has its final value only once CheckConfiguration has returned, which is why the JSON
 * document carries it behind the findings.
 */
#include "toolcore/check_report.h"

#include <algorithm>
#include <cstdio>

#include "image/fields.h"
#include "printable/printable.h"
#include "toolcore/exit_status.h"
#include "toolcore/inputs.h"
#include "toolcore/operations.h"
#include "toolcore/render.h"

namespace pergolt_tool {
namespace {

// Prints each record as the sink is told of it and keeps only the worst
// severity, so that a file of any length costs no memory per finding.
class Printer : public DiagnosticSink {
 public:
  Printer(const std::string& file, bool json, bool quiet)
      : file_(file), json_(json), quiet_(quiet) {}

  void Report(const Diagnostic& d) override {
    // Leaving before the count is raised keeps a dropped note from putting a comma in front of the
    // first record printed.
    if (quiet_ && IsUnsetTextNote(d.severity, d.line, d.field)) return;
    Finding f = FindingOf(file_, d);
    if (json_) {
      std::printf("%s\n  %s", count_ == 0 ? "" : ",", JsonRecord(f, nullptr).c_str());
    } else {
      std::printf("%s\n", FindingText(f).c_str());
    }
    ++count_;
    // Relies on Severity being declared from mildest to worst: a note after a warning leaves
    // kWarning in place.
    worst_ = std::max(worst_, d.severity);
  }

  int Status() const { return count_ == 0 ? 0 : StatusFor(worst_); }

 private:
  // A reference, so the caller's string must outlive the printer.
  const std::string& file_;
  bool json_;
  bool quiet_;
  std::size_t count_ = 0;
  Severity worst_ = Severity::kNote;
};

// Stored bytes need not be valid text, so they go out as hex digits, which need no escaping
// between the quotes.
std::string JsonHex(const std::string& bytes) { return '"' + printable::Hex(bytes) + '"'; }

}  // namespace

const char* SeverityName(Severity s) {
  switch (s) {
    case Severity::kNote:
      return "note";
    case Severity::kWarning:
      return "warning";
    case Severity::kError:
      return "error";
  }
  return "?";
}

int StatusFor(Severity worst) {
  return worst == Severity::kError ? kFailed : worst == Severity::kWarning ? kReported : kClean;
}

Finding FindingOf(const std::string& file, const Diagnostic& d, std::size_t site) {
  return {file, d.line, d.severity, d.message, site, d.field, d.stored};
}

std::string FindingText(const Finding& f) {
  std::string where = f.file;
  if (f.line != 0) where += ":" + std::to_string(f.line);
  return where + ": " + SeverityName(f.severity) + ": " + f.message;
}

std::string JsonRecord(const Finding& f, const std::string* site_name) {
  std::string json = "{\"file\": " + JsonString(f.file) + ", \"line\": " + std::to_string(f.line) +
                     ", \"severity\": \"" + SeverityName(f.severity) +
                     "\", \"site\": " + (site_name != nullptr ? JsonString(*site_name) : "null") +
                     ", \"message\": " + JsonString(f.message);
  json += ", \"key\": ";
  json += f.field != nullptr ? JsonString(f.field->key) : "null";
  json += ", \"stored\": ";
  // Both members are null together. A byte that is wholly the image's own shows as zero here and
  // with all bits set in image_bits.
  json += f.stored ? JsonHex(f.stored->bytes) : "null";
  json += ", \"image_bits\": ";
  json += f.stored ? JsonHex(f.stored->image_bits) : "null";
  return json + "}";
}

int CheckForConsole(const std::string& file, const std::string& bytes, bool reveal_secrets,
                    bool quiet) {
  Printer printer(file, false, quiet);
  CheckConfiguration(bytes, reveal_secrets, printer);
  return printer.Status();
}

int CheckAsJson(const std::string& file, const std::string& bytes, bool reveal_secrets,
                bool quiet) {
  std::printf("{\"config\": %s, \"findings\": [", JsonString(file).c_str());
  Printer printer(file, true, quiet);
  CheckConfiguration(bytes, reveal_secrets, printer);
  // The line feed comes first because records end without one; without findings the array is still
  // valid, holding only white space.
  std::printf("\n], \"status\": %d}\n", printer.Status());
  return printer.Status();
}

int CheckConfigurationFile(const std::string& file, bool json, bool reveal_secrets, bool quiet) {
  Configuration snapshot;
  // Returns before the JSON document is opened, so an unreadable file leaves no half-written one.
  if (!ReadConfiguration(file, snapshot)) return kFailed;
  return json ? CheckAsJson(file, snapshot.bytes, reveal_secrets, quiet)
              : CheckForConsole(file, snapshot.bytes, reveal_secrets, quiet);
}

}  // namespace pergolt_tool
