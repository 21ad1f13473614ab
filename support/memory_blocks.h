#pragma once
// Where the program's operator new takes its memory from and gives it back to: the one place
// that asks the system for memory. On Linux, large blocks are asked to be backed by huge pages
// where the system allows it, so that filling the text of a large question file takes one page
// fault per 2 MiB instead of one per 4 KiB; on a virtual machine a page fault can cost more than
// converting the bytes that fill the page.

#include <cstddef>

namespace quiz {

// A block of at least `size` bytes (at least 1 for 0), or null when the system has no memory.
void* obtain_memory(std::size_t size) noexcept;

// Gives back a block from obtain_memory; null does nothing.
void release_memory(void* memory) noexcept;

}  // namespace quiz
