/*
 * Tests make_question, which turns a Draft either into a Question or into a Skip that names a
 * reason and the fields at fault. A Question holds the draft's line and a six-line file: the
 * question, four options and the answer text, each ended by CRLF. Most tests are tables of rows
 * run through make_question under SCOPED_TRACE, checking which variant alternative comes back and
 * its fields. Two tests build drafts from quiz XML through collected_moodle, so they pin how that
 * reader's text for hidden and formatted markup meets make_question's checks.
 */
#include "quiz_import/run/questions.h"

#include <gtest/gtest.h>

#include "tests/question_formats/collected_drafts.h"
#include "tests/question_formats/moodle_questions.h"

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
  // The last line always carries the chosen option's own text: "C" picks the third option by
  // letter and writes "c", and lower-case and full-width letters pick alike. Where "B" is both the
  // second option's letter and its text, both readings agree, so it is no ambiguity.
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
  // Fields count the question as 1, the options as 2 to 5 and the answer as 6, so option 3 is
  // field 4; field stays 0 when the reason names no one field. Text is not trimmed, so "北京 "
  // matches no option, and "A" in the ambiguous row reads as the first option ("B") by letter but
  // the second by text.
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
  // With two equal options, field is the first of them and other_field the second: options 2 and 4
  // are fields 3 and 5.
  const auto same = make_question(draft({"a", "x", "c", "x"}, "a"));
  ASSERT_TRUE(std::holds_alternative<Skip>(same));
  EXPECT_EQ(std::get<Skip>(same).field, 3);
  EXPECT_EQ(std::get<Skip>(same).other_field, 5);
}

// Hidden text is no text: a question whose text, or whose right answer, the page hides is skipped
// as one whose field is empty.
TEST(MakeQuestion, AMoodleFieldThatThePageHidesIsEmpty) {
  const std::vector<std::string> answers{"<text>a</text>", "<text>b</text>", "<text>c</text>",
                                         "<text>d</text>"};
  std::vector<std::string> hidden_answer = answers;
  // Only the second option is hidden, so once the reader drops its text it is the empty one, field
  // 3.
  hidden_answer[1] = "<text><![CDATA[<span style='display:none'>b</span>]]></text>";
  struct Row {
    const char* name;
    std::string xml;
    int empty_field;
  };
  const Row rows[] = {
      {"the question in a closed <details>",
       testing::multichoice("<text><![CDATA[<details>Pick b</details>]]></text>", answers), 1},
      {"the question hidden",
       testing::multichoice("<text><![CDATA[<p hidden>Pick b</p>]]></text>", answers), 1},
      {"the right answer hidden", testing::multichoice("<text>Pick b</text>", hidden_answer), 3},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const testing::CollectedMoodle read = testing::collected_moodle(row.xml);
    ASSERT_EQ(read.drafts.size(), 1u);
    const auto made = make_question(read.drafts[0]);
    const Skip* skip = std::get_if<Skip>(&made);
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->reason, SkipReason::empty_field);
    EXPECT_EQ(skip->field, row.empty_field);
  }
}

// The characters the line writes for blanks, lists, lines and exponents make files that the quiz
// reads: each question is made, which checks its file as quiz-check does.
TEST(MakeQuestion, MoodleBlanksListsLinesAndExponentsMakeQuestionFiles) {
  const testing::CollectedMoodle read = testing::collected_moodle(testing::multichoice(
      "<text><![CDATA[<p>中国的首都是<u>&nbsp;&nbsp;&nbsp;</u>（&nbsp;&nbsp;）x<sup>2</sup>"
      "<br>H<sub>2</sub>O</p><ol><li>a</li></ol><ul><li>b</li></ul>]]></text>",
      {"<text><![CDATA[10<sup>-3</sup>]]></text>", "<text><![CDATA[<pre>a\nb</pre>]]></text>",
       "<text><![CDATA[<ol type='i' start='4'><li>c</li></ol>]]></text>",
       "<text><![CDATA[a&nbsp;&nbsp;b]]></text>"}));
  ASSERT_EQ(read.drafts.size(), 1u);
  // Traced from the XML: an underline of spaces becomes "___" and spaces in parentheses stay as
  // U+00A0. A <br> and a <pre> line break become " / ", and <ol> and <ul> items become "1. " and
  // "• ". An ordered list of type i starting at 4 numbers its item "iv.".
  EXPECT_EQ(read.drafts[0].question, "中国的首都是___（\u00A0\u00A0）x² / H_2O 1. a • b");
  EXPECT_EQ(read.drafts[0].options,
            (std::vector<std::string>{"10^(-3)", "a / b", "iv. c", "a\u00A0\u00A0b"}));
  const auto made = make_question(read.drafts[0]);
  EXPECT_TRUE(std::holds_alternative<Question>(made));
}

}  // namespace
}  // namespace quiz::import
