/*
 * Counts CLOCK_MONOTONIC in milliseconds and keeps the low 32 bits, so the count wraps every 2^32
 * ms.
 */
#include <time.h>

#include "support/clock.h"

namespace quiz {

std::uint32_t MonotonicClock::tick_count() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  auto milliseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                      static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
  return static_cast<std::uint32_t>(milliseconds);
}

}  // namespace quiz
