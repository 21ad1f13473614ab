#include "quiz_window/draw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/fakes.h"

namespace quiz {
namespace {

using testing::FakeClock;

std::vector<std::int32_t> members(const IntegerArray& list) {
  std::vector<std::int32_t> values;
  for (std::int32_t i = 1; i <= list.count(); ++i) values.push_back(list.at(i, {9, 9}));
  return values;
}

TEST(DrawDistinct, ReseedsThenAppendsValuesNotYetInTheList) {
  FakeClock clock;
  clock.ticks = 42;
  RandomSource random(clock);
  IntegerArray list;
  list.append(2);
  draw_distinct(list, 3, 1, 4, random);
  EXPECT_EQ(random.clock_offset(), 42u + 100);
  ASSERT_EQ(list.count(), 4);
  std::vector<std::int32_t> values = members(list);
  std::sort(values.begin(), values.end());
  EXPECT_EQ(values, (std::vector<std::int32_t>{1, 2, 3, 4}));
}

TEST(DrawDistinct, CountZeroStillReseeds) {
  FakeClock clock;
  RandomSource random(clock);
  IntegerArray list;
  draw_distinct(list, 0, 1, 9, random);
  EXPECT_EQ(list.count(), 0);
  EXPECT_EQ(random.clock_offset(), 100u);
}

// Known ticks give known lists: the values, worked out once by hand from the generator, pin the
// order of the draws and that a value already in the list is drawn afresh, not skipped over.
TEST(DrawDistinct, KnownTicksGiveKnownLists) {
  struct Case {
    const char* name;
    std::uint32_t ticks;
    std::vector<std::int32_t> before;
    std::int32_t count, low, high;
    std::vector<std::int32_t> after;
  };
  const Case cases[] = {
      {"one of three, as a click draws", 1000, {}, 1, 1, 3, {2}},
      {"all of five", 7, {}, 5, 1, 5, {2, 3, 1, 5, 4}},
      {"beside a member", 42, {2}, 3, 1, 4, {2, 4, 1, 3}},
      {"bounds above 1", 0, {}, 3, 10, 12, {12, 10, 11}},
      {"one value in range", 5, {}, 1, 1, 1, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeClock clock;
    clock.ticks = c.ticks;
    RandomSource random(clock);
    IntegerArray list;
    for (std::int32_t value : c.before) list.append(value);
    draw_distinct(list, c.count, c.low, c.high, random);
    EXPECT_EQ(members(list), c.after);
  }
}

}  // namespace
}  // namespace quiz
