/*
 * Checks the fatal-error text and its exit. compose_fatal_error_text is given GB18030 messages,
 * codes and locations, and its result is read back as UTF-8 to compare with readable expectations.
 * Death tests then check that raise_fatal_error, failed one-based index checks and a failed
 * allocation end the process with the fatal exit code while writing that same text. The last test
 * only checks that nothing in this process has raised an error.
 */
#include "support/fatal_error.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "support/encoding.h"
#include "support/one_based_array.h"
#include "support/text_literal.h"
#include "tests/fatal_exit_code.h"

namespace quiz {
namespace {

// One row: the message in GB18030, the error code, the location pair, and the expected box text in
// UTF-8.
struct ComposeCase {
  const char* name;
  Text message;
  std::int32_t code;
  ErrorLocation location;
  const char* utf8_text;
};

TEST(FatalError, ComposesTheBoxText) {
  // As the rows show, the code line appears for the index codes but not for kMessageGiven, an
  // empty message drops the message line too, and a negative location prints with its sign, as -3,
  // 0.
  const ComposeCase cases[] = {
      {"index below one",
       "数组成员引用下标必须大于等于1"_gb,
       kIndexBelowOne,
       {1, 2},
       "运行时出错!\r\n\r\n错误代码：4\r\n\r\n错误信息：数组成员引用下标必须大于等于1\r\n\r\n1, "
       "2\r\n"},
      {"index above the count",
       "数组成员引用下标超出定义范围"_gb,
       kIndexAboveCount,
       {1, 2},
       "运行时出错!\r\n\r\n错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n\r\n1, "
       "2\r\n"},
      {"message given",
       "载入启动窗口失败"_gb,
       kMessageGiven,
       {5, 0},
       "运行时出错!\r\n\r\n错误信息：载入启动窗口失败\r\n\r\n5, 0\r\n"},
      {"no message, negative locations",
       "",
       kMessageGiven,
       {-3, 0},
       "运行时出错!\r\n\r\n-3, 0\r\n"},
  };
  for (const ComposeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The composed text is read back as UTF-8, so text that does not convert fails the comparison
    // as well.
    EXPECT_EQ(gb18030_to_utf8(compose_fatal_error_text(c.message, c.code, c.location)),
              c.utf8_text);
  }
}

// The error display goes to standard error until the window installs its box; the death tests
// match its UTF-8 output and the exit code.
using FatalErrorDeathTest = ::testing::Test;
using testing::kSeenFatalExitCode;

// The third argument is a pattern matched against standard error, so it holds just the message
// line.
TEST_F(FatalErrorDeathTest, EndsTheProcessWithTheFatalErrorCode) {
  EXPECT_EXIT(raise_fatal_error("载入启动窗口失败"_gb, kMessageGiven, {5, 0}),
              ::testing::ExitedWithCode(kSeenFatalExitCode), "错误信息：载入启动窗口失败");
}

TEST_F(FatalErrorDeathTest, IndexCheckNamesTheCodeAndTheSite) {
  IntegerArray numbers;
  numbers.append(7);
  // Index 1 returns the one value appended. Index 0 gives code 4 and index 2, past a count of 1,
  // gives code 1, each followed by the location passed to at.
  EXPECT_EQ(numbers.at(1, {3, 4}), 7);
  EXPECT_EXIT(numbers.at(0, {3, 4}), ::testing::ExitedWithCode(kSeenFatalExitCode),
              "错误代码：4\r\n\r\n错误信息：数组成员引用下标必须大于等于1\r\n\r\n3, 4");
  EXPECT_EXIT(numbers.at(2, {3, 5}), ::testing::ExitedWithCode(kSeenFatalExitCode),
              "错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n\r\n3, 5");
  // An empty array has no index 1, so even the first index counts as above the count.
  EXPECT_EXIT(TextArray{}.at(1, {6, 7}), ::testing::ExitedWithCode(kSeenFatalExitCode),
              "错误代码：1");
}

TEST_F(FatalErrorDeathTest, MemoryThatCannotBeHadNamesTheByteCount) {
  auto allocate_too_much = [] {
    std::vector<char> huge;
    // 1 << 60 is 1152921504606846976 bytes, the count the expected text names, with location 0, 0.
    huge.reserve(std::size_t{1} << 60);
  };
  EXPECT_EXIT(allocate_too_much(), ::testing::ExitedWithCode(kSeenFatalExitCode),
              "运行时出错!\r\n\r\n错误信息：分配 1152921504606846976 字节内存失败!\r\n\r\n0, 0");
}

TEST(FatalError, IsNotRaisedUntilItIs) { EXPECT_FALSE(fatal_error_raised()); }

}  // namespace
}  // namespace quiz
