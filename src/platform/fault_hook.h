// Inside the file layer: whether the test hook fails an operation. The
// programs users run are built without the hook, and the question folds
// away.
#ifndef PERGOLT_PLATFORM_FAULT_HOOK_H_
#define PERGOLT_PLATFORM_FAULT_HOOK_H_

#include "platform/file.h"

namespace platform {

#ifdef PERGOLT_FILE_HOOKS
bool Faulted(Op op);
#else
constexpr bool Faulted(Op) { return false; }
#endif

}  // namespace platform

#endif  // PERGOLT_PLATFORM_FAULT_HOOK_H_
