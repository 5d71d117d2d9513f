/*
 * Keeps a snapshot's bytes on the C heap, where freeing them needs no size.
 */
#include <cstdlib>

#include "textconfig/snapshot_memory.h"

namespace textconfig {

unsigned char* AllocateSnapshot(std::size_t size, bool) {
  return static_cast<unsigned char*>(std::malloc(size));
}

void FreeSnapshot(unsigned char* bytes, std::size_t) { std::free(bytes); }

}  // namespace textconfig
