#include "quiz_import/run/questions.h"

#include <gtest/gtest.h>

namespace quiz::import {
namespace {

Draft draft(std::vector<std::string> options, std::string answer, std::string question = "Q") {
  return {7, std::move(question), std::move(options), std::move(answer)};
}

TEST(MakeQuestion, WritesSixCrLfLinesWithTheRightOptionsText) {
  struct Row {
    const char* name;
    Draft draft;
    std::string file;
  };
  const Row rows[] = {
      {"answer as text", draft({"一", "二", "三", "四"}, "二"),
       "Q\r\n一\r\n二\r\n三\r\n四\r\n二\r\n"},
      {"letter", draft({"a", "b", "c", "d"}, "C"), "Q\r\na\r\nb\r\nc\r\nd\r\nc\r\n"},
      {"lower-case letter", draft({"a", "b", "c", "d"}, "d"), "Q\r\na\r\nb\r\nc\r\nd\r\nd\r\n"},
      {"full-width letter", draft({"a", "b", "c", "d"}, "Ｂ"), "Q\r\na\r\nb\r\nc\r\nd\r\nb\r\n"},
      {"letter that is also its own option's text", draft({"A", "B", "C", "D"}, "B"),
       "Q\r\nA\r\nB\r\nC\r\nD\r\nB\r\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto made = make_question(row.draft);
    ASSERT_TRUE(std::holds_alternative<Question>(made));
    EXPECT_EQ(std::get<Question>(made).file, row.file);
    EXPECT_EQ(std::get<Question>(made).line, 7);
  }
}

TEST(MakeQuestion, SkipsWhatTheQuizWouldMisread) {
  struct Row {
    const char* name;
    Draft draft;
    SkipReason reason;
    int field;
  };
  const Row rows[] = {
      {"reader's problem", {3, {}, {}, {}, DraftProblem::too_many_columns}, SkipReason::draft, 0},
      {"empty question", draft({"a", "b", "c", "d"}, "a", ""), SkipReason::empty_field, 1},
      {"empty option 3", draft({"a", "b", "", "d"}, "a"), SkipReason::empty_field, 4},
      {"empty answer", draft({"a", "b", "c", "d"}, ""), SkipReason::empty_field, 6},
      {"answer with a trailing space", draft({"北京", "b", "c", "d"}, "北京 "),
       SkipReason::answer_not_found, 0},
      {"letter beyond D", draft({"a", "b", "c", "d"}, "E"), SkipReason::answer_not_found, 0},
      {"letter of one option, text of another", draft({"B", "A", "C", "D"}, "A"),
       SkipReason::answer_ambiguous, 0},
      {"two options the same", draft({"x", "x", "c", "d"}, "x"), SkipReason::same_options, 2},
      {"an option of spaces alone", draft({"a", "  ", "c", "d"}, "a"), SkipReason::check_finding,
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto made = make_question(row.draft);
    ASSERT_TRUE(std::holds_alternative<Skip>(made));
    EXPECT_EQ(std::get<Skip>(made).reason, row.reason);
    EXPECT_EQ(std::get<Skip>(made).field, row.field);
  }
  const auto same = make_question(draft({"a", "x", "c", "x"}, "a"));
  ASSERT_TRUE(std::holds_alternative<Skip>(same));
  EXPECT_EQ(std::get<Skip>(same).field, 3);
  EXPECT_EQ(std::get<Skip>(same).other_field, 5);
}

}  // namespace
}  // namespace quiz::import
