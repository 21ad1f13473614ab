#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "support/memory_blocks.h"

namespace quiz {
namespace {

constexpr std::size_t kHugePageSize = 2 * 1024 * 1024;

// Only a hint: where huge pages are not available the block stays as it is.
void advise_huge_pages(void* memory, std::size_t size) {
  static const auto page_size = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(memory);
  const std::uintptr_t first_page = (start + page_size - 1) & ~(page_size - 1);
  const std::uintptr_t end_page = (start + size) & ~(page_size - 1);
  if (end_page > first_page) {
    madvise(reinterpret_cast<void*>(first_page), end_page - first_page, MADV_HUGEPAGE);
  }
}

}  // namespace

// Every block comes from malloc or posix_memalign, so free gives back either.
void* obtain_memory(std::size_t size) noexcept {
  if (size < kHugePageSize) return std::malloc(size == 0 ? 1 : size);
  void* memory = nullptr;
  if (posix_memalign(&memory, kHugePageSize, size) != 0) return nullptr;
  // Starting on a huge page boundary, the block's first 2 MiB are a huge page too.
  advise_huge_pages(memory, size);
  return memory;
}

void release_memory(void* memory) noexcept { std::free(memory); }

}  // namespace quiz
