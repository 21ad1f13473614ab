#include <windows.h>

#include "support/memory_blocks.h"

namespace quiz {

// Every block comes from the process heap, which takes large blocks straight from the system.
// Windows backs memory with large pages only for programs holding the "Lock pages in memory"
// privilege, which a user's programs do not have; so no block asks for them.
void* obtain_memory(std::size_t size) noexcept {
  return HeapAlloc(GetProcessHeap(), 0, size == 0 ? 1 : size);
}

void release_memory(void* memory) noexcept {
  if (memory != nullptr) HeapFree(GetProcessHeap(), 0, memory);
}

}  // namespace quiz
