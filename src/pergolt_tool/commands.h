// The commands of pergolt-tool; each returns the program's exit status.
#ifndef PERGOLT_PERGOLT_TOOL_COMMANDS_H_
#define PERGOLT_PERGOLT_TOOL_COMMANDS_H_

#include "pergolt_tool/cli.h"

namespace pergolt_tool {

int RunShow(const Args& args);
int RunExport(const Args& args);
int RunDiff(const Args& args);
int RunApply(const Args& args);
int RunCheck(const Args& args);
int RunConvert(const Args& args);

}  // namespace pergolt_tool

#endif  // PERGOLT_PERGOLT_TOOL_COMMANDS_H_
