// Room for a snapshot's bytes, asked of the system in one piece. A large
// regular file is read into all of it at once, so the system is told so:
// where it can, it then hands out large pages, and reading 60 MiB costs a
// few dozen page faults instead of some fifteen thousand.
#ifndef PERGOLT_TEXTCONFIG_SNAPSHOT_MEMORY_H_
#define PERGOLT_TEXTCONFIG_SNAPSHOT_MEMORY_H_

#include <cstddef>

namespace textconfig {

// Null when there is no room. `filled_whole`: every byte will be written.
unsigned char* AllocateSnapshot(std::size_t size, bool filled_whole);
void FreeSnapshot(unsigned char* bytes, std::size_t size);

}  // namespace textconfig

#endif  // PERGOLT_TEXTCONFIG_SNAPSHOT_MEMORY_H_
