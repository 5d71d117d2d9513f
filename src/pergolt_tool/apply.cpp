// apply: the run of pergolt, with any file names, reporting on the error
// stream.
#include "pergolt_tool/commands.h"
#include "toolcore/operations.h"

namespace pergolt_tool {

int RunApply(const Args& args) {
  return ApplyConfiguration(args.files[0], args.files[1], args.base, args.backup, args.strict,
                            args.quiet);
}

}  // namespace pergolt_tool
