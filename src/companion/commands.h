// The commands of pergolt-tool; each returns the program's exit status.
#ifndef PERGOLT_COMPANION_COMMANDS_H_
#define PERGOLT_COMPANION_COMMANDS_H_

#include "companion/cli.h"

namespace companion {

int RunShow(const Args& args);
int RunExport(const Args& args);
int RunDiff(const Args& args);
int RunApply(const Args& args);
int RunCheck(const Args& args);

}  // namespace companion

#endif  // PERGOLT_COMPANION_COMMANDS_H_
