// Memory that cannot be obtained ends the program through the fatal run-time error, naming the
// number of bytes that was asked for. Replacing the global operator new catches every allocation
// of texts and arrays, and it is the one place that knows the size of the failed request.
//
// Every form of operator new takes its memory from obtain_memory and every form of operator
// delete gives it back through release_memory (memory_blocks.h). Left to the library, some forms
// would hand that memory to a different allocator (which AddressSanitizer reports as a mismatch,
// and a replaced runtime allocator would corrupt).

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "support/fatal_error.h"
#include "support/memory_blocks.h"
#include "support/text_literal.h"

using quiz::operator""_gb;

namespace {

[[noreturn]] void report_allocation_failure(std::size_t size) {
  // Composing the message allocates a little memory itself; should that fail too, there is
  // nothing left to show, and the process ends with the same exit code.
  static bool reporting = false;
  if (reporting) {
    std::fputs("out of memory\n", stderr);
    std::_Exit(quiz::kFatalErrorExitCode);
  }
  reporting = true;
  quiz::Text message = "分配 %d 字节内存失败!"_gb;
  message.replace(message.find("%d"), 2, std::to_string(size));
  quiz::raise_fatal_error(message, quiz::kMessageGiven, {0, 0});
}

}  // namespace

void* operator new(std::size_t size) {
  void* memory = quiz::obtain_memory(size);
  if (!memory) report_allocation_failure(size);
  return memory;
}

void* operator new[](std::size_t size) { return ::operator new(size); }

// The nothrow forms are for callers that cope with missing memory themselves (std::stable_sort
// asks for a buffer and sorts without one when there is none), so they give null, as promised.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return quiz::obtain_memory(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return quiz::obtain_memory(size);
}

void operator delete(void* memory) noexcept { quiz::release_memory(memory); }
void operator delete[](void* memory) noexcept { quiz::release_memory(memory); }
void operator delete(void* memory, std::size_t) noexcept { quiz::release_memory(memory); }
void operator delete[](void* memory, std::size_t) noexcept { quiz::release_memory(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { quiz::release_memory(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  quiz::release_memory(memory);
}
