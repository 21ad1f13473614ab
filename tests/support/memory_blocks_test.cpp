#include "support/memory_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace quiz {
namespace {

constexpr std::size_t kHugePage = 2 * 1024 * 1024;

// Every size gives a block that can be written whole and given back.
TEST(MemoryBlocks, GiveWritableBlocks) {
  for (std::size_t size :
       {std::size_t{0}, std::size_t{1}, kHugePage - 1, kHugePage, 3 * kHugePage}) {
    SCOPED_TRACE(size);
    void* block = obtain_memory(size);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, size);
    release_memory(block);
  }
  release_memory(nullptr);
}

// A large block starts on a huge page boundary, so that its first 2 MiB can be one huge page.
TEST(MemoryBlocks, StartLargeBlocksOnHugePageBoundaries) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows gives a user's programs no large pages, so blocks are not aligned";
#endif
  for (std::size_t size : {kHugePage, 3 * kHugePage}) {
    SCOPED_TRACE(size);
    void* block = obtain_memory(size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % kHugePage, 0u);
    release_memory(block);
  }
}

}  // namespace
}  // namespace quiz
