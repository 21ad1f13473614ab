#include "quiz_import/questions.h"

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

TEST(IsHeader, OnlyARowWhoseAnswerNamesNoOption) {
  EXPECT_TRUE(is_header(draft({"选项A", "选项B", "选项C", "选项D"}, "答案", "题目")));
  EXPECT_TRUE(is_header(draft({"A", "B", "C", "D"}, "Answer", "Question")));
  EXPECT_FALSE(is_header(draft({"a", "b", "c", "d"}, "B")));
  EXPECT_FALSE(is_header(draft({"a", "b", "c", "d"}, "a")));
  EXPECT_FALSE(is_header({1, {}, {}, {}, DraftProblem::too_few_columns, 3}));
  EXPECT_FALSE(is_header(draft({"1", "2", "3", "4"}, "5", "1+1=?")));  // a typo, not a header
}

TEST(FileNameFor, MakesASafeNameFromTheQuestion) {
  struct Row {
    const char* name;
    std::string question;
    int copy;
    std::string file_name;
  };
  const Row rows[] = {
      {"plain", "1+1等于几", 1, "1+1等于几.txt"},
      {"second copy", "1+1等于几", 2, "1+1等于几 (2).txt"},
      {"slash, controls and what Windows refuses", "a/b\\c:d*e?f\"g<h>i|j\tk\x7F", 1,
       "a_b_c_d_e_f_g_h_i_j_k_.txt"},
      {"leading dots and surrounding spaces", " ..hidden? ", 1, "hidden_.txt"},
      {"nothing left", " . ", 1, "题目.txt"},
      {"40 characters at most", std::string(50, 'x'), 1, std::string(40, 'x') + ".txt"},
      {"cut between characters, never inside one", std::string(45, 'x') + "中文", 1,
       std::string(40, 'x') + ".txt"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(file_name_for(row.question, row.copy), row.file_name);
  }
}

}  // namespace
}  // namespace quiz::import
