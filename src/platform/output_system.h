// Inside the platform layer: what NewFile needs of each system, beside the
// calls of system.h.
#ifndef PERGOLT_PLATFORM_OUTPUT_SYSTEM_H_
#define PERGOLT_PLATFORM_OUTPUT_SYSTEM_H_

#include "platform/output_file.h"
#include "platform/status.h"

namespace platform::sys {

// The folder part of `name`, "." for a bare name; false when it does not fit.
bool FolderOf(const char* name, char (&folder)[kMaxPathName]);

// Makes a new file under an unused name in `folder`, readable and writable
// by its owner alone, and arms its removal on a signal that ends the program:
// no signal between the two leaves it behind.
Status CreateScratch(const char* folder, char (&scratch)[kMaxPathName], int& fd);

// Puts the closed scratch file at `final_name`, replacing what stands there
// only when `replace` is set (else EEXIST).
Status PutInPlace(const char* scratch, const char* final_name, bool replace);

// The permission bits of open file `from` on open file `to`.
Status CopyMode(int from, int to);

// Forgets `scratch`, which CreateScratch armed: it is in place or removed.
void DisarmRemovalOnSignal(const char* scratch);

}  // namespace platform::sys

#endif  // PERGOLT_PLATFORM_OUTPUT_SYSTEM_H_
