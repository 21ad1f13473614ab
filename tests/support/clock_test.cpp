#include "support/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace quiz {
namespace {

// The tick count is the system's own milliseconds: it moves on by about the time that passed,
// never backwards, across the wrap at 2^32 as well (the difference is taken modulo 2^32).
TEST(MonotonicClock, CountsMillisecondsThatPass) {
  MonotonicClock clock;
  const std::uint32_t before = clock.tick_count();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::uint32_t passed = clock.tick_count() - before;
  EXPECT_GE(passed, 50u);
  EXPECT_LT(passed, 10'000u) << "a tick count that jumps cannot be milliseconds";
}

}  // namespace
}  // namespace quiz
