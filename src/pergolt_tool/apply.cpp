#include <string>

#include "pergolt/driver.h"
#include "pergolt_tool/commands.h"
#include "textconfig/source.h"
#include "toolcore/config_warnings.h"
#include "toolcore/exit_status.h"
#include "toolcore/inputs.h"
#include "toolcore/load_image.h"
#include "toolcore/write_run.h"

namespace pergolt_tool {

int RunApply(const Args& args) {
  const std::string& image = args.files[0];
  const std::string& config = args.files[1];
  // pergolt's order: the image, then the configuration.
  if (!FindImage(image) || !FindConfiguration(config)) return pergolt::kUsageOrMissingFile;
  Configuration snapshot;
  if (!ReadConfiguration(config, snapshot) || RefuseUtf16(snapshot)) return kNoInput;
  bool base_given = false;
  loadfile::Address base = 0;
  if (!ParseBase(args.base, base_given, base)) return kUsageError;
  // What pergolt passes over without a word is told before it runs.
  ConfigurationVerdict verdict = TellConfigurationWarnings(snapshot, false, args.strict);
  if (args.strict && (verdict.warnings || verdict.errors)) {
    Error("check " + std::string(verdict.errors ? "finds errors in " : "warns of ") +
          ShownName(config) + ", and --strict writes nothing; " + image + " is left as it was");
    return kStrictRefused;
  }
  auto source = textconfig::Source::Memory(snapshot.bytes.data(), snapshot.bytes.size());
  return RunWrite({image, args.base, args.backup, source, ShownName(config), !args.quiet});
}

}  // namespace pergolt_tool
