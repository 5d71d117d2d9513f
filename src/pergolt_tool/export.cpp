// export: a configuration file that sets every key to what the image holds.
#include "pergolt_tool/commands.h"
#include "toolcore/operations.h"

namespace pergolt_tool {

int RunExport(const Args& args) { return ExportImage(args.files[0], args.base, args.output); }

}  // namespace pergolt_tool
