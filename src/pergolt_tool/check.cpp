// check: what pergolt will really do with a configuration file.
#include "pergolt_tool/commands.h"
#include "toolcore/check_report.h"
#include "toolcore/exit_status.h"
#include "toolcore/inputs.h"

namespace pergolt_tool {

int RunCheck(const Args& args) {
  const std::string& file = args.files[0];
  Configuration snapshot;
  if (!ReadConfiguration(file, snapshot)) return kFailed;
  return args.json ? CheckAsJson(file, snapshot.bytes, args.reveal_secrets, args.quiet)
                   : CheckForConsole(file, snapshot.bytes, args.reveal_secrets, args.quiet);
}

}  // namespace pergolt_tool
