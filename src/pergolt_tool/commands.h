// The commands of pergolt-tool; each returns the program's exit status.
#ifndef PERGOLT_PERGOLT_TOOL_COMMANDS_H_
#define PERGOLT_PERGOLT_TOOL_COMMANDS_H_

#include "pergolt_tool/cli.h"

namespace pergolt_tool {

int RunShow(const Args& args);
int RunExport(const Args& args);
int RunApply(const Args& args);
int RunConvert(const Args& args);
// diff of an image and a configuration, or of two images.
int RunDiffCommand(const Args& args);

int RunCheckCommand(const Args& args);
int RunBuild(const Args& args);
int RunTable(const Args& args);
int RunGet(const Args& args);
int RunSet(const Args& args);
int RunSheet(const Args& args);
int RunVerify(const Args& args);

}  // namespace pergolt_tool

#endif  // PERGOLT_PERGOLT_TOOL_COMMANDS_H_
