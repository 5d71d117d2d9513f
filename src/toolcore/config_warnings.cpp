/*
 * Runs check over a configuration with a sink that passes its findings on to the error stream as
 * they arrive and remembers which kinds there were.
 */
#include "toolcore/config_warnings.h"

#include "toolcore/check.h"
#include "toolcore/say.h"

namespace pergolt_tool {
namespace {

class Teller : public DiagnosticSink {
 public:
  Teller(const std::string& name, bool tell_errors) : name_(name), tell_errors_(tell_errors) {}

  void Report(const Diagnostic& d) override {
    if (d.severity == Severity::kNote) return;
    std::string where = name_ + (d.line == 0 ? "" : ":" + std::to_string(d.line)) + ": ";
    if (d.severity == Severity::kWarning) {
      verdict.warnings = true;
      Warning(where + d.message);
    } else {
      // Recorded even when it is not told, so the caller still learns of it.
      verdict.errors = true;
      if (tell_errors_) Error(where + d.message);
    }
  }

  ConfigurationVerdict verdict;

 private:
  std::string name_;
  bool tell_errors_;
};

}  // namespace

ConfigurationVerdict TellConfigurationWarnings(const Configuration& config, bool reveal_secrets,
                                               bool tell_errors) {
  Teller teller(ShownName(config.name), tell_errors);
  CheckConfiguration(config.bytes, reveal_secrets, teller);
  return teller.verdict;
}

}  // namespace pergolt_tool
