#include <sys/mman.h>

#include "textconfig/snapshot_memory.h"

namespace textconfig {

// Below this the hint is worth nothing: large pages are 2 MiB.
constexpr std::size_t kLargePageWorth = std::size_t{4} << 20;

unsigned char* AllocateSnapshot(std::size_t size, bool filled_whole) {
  void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (bytes == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  // Only a hint: without large pages the read is merely slower.
  if (filled_whole && size >= kLargePageWorth) madvise(bytes, size, MADV_HUGEPAGE);
#else
  (void)filled_whole;
#endif
  return static_cast<unsigned char*>(bytes);
}

void FreeSnapshot(unsigned char* bytes, std::size_t size) {
  if (bytes != nullptr) munmap(bytes, size);
}

}  // namespace textconfig
