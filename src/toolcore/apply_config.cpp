// pergolt's run of a configuration into an image, as apply and the page
// save run it.
#include <string>

#include "pergolt/driver.h"
#include "textconfig/source.h"
#include "toolcore/config_warnings.h"
#include "toolcore/exit_status.h"
#include "toolcore/inputs.h"
#include "toolcore/load_image.h"
#include "toolcore/operations.h"
#include "toolcore/say.h"
#include "toolcore/write_run.h"

namespace pergolt_tool {

int ApplyConfiguration(const std::string& image, const std::string& config, const std::string& base,
                       bool backup, bool strict, bool quiet) {
  // pergolt's order: the image, then the configuration.
  if (!FindImage(image) || !FindConfiguration(config)) return pergolt::kUsageOrMissingFile;
  Configuration snapshot;
  if (!ReadConfiguration(config, snapshot) || RefuseUtf16(snapshot)) return kNoInput;
  bool base_given = false;
  loadfile::Address base_address = 0;
  if (!ParseBase(base, base_given, base_address)) return kUsageError;
  // What pergolt passes over without a word is told before it runs.
  ConfigurationVerdict verdict = TellConfigurationWarnings(snapshot, false, strict);
  if (strict && (verdict.warnings || verdict.errors)) {
    Error("check " + std::string(verdict.errors ? "finds errors in " : "warns of ") +
          ShownName(config) + ", and --strict writes nothing; " + image + " is left as it was");
    return kStrictRefused;
  }
  auto source = textconfig::Source::Memory(snapshot.bytes.data(), snapshot.bytes.size());
  return RunWrite({image, base, backup, source, ShownName(config), !quiet});
}

}  // namespace pergolt_tool
