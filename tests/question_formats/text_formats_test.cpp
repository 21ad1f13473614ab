/*
 * These tests read CSV and TSV tables, rows of cells already split, and Aiken text into drafts
 * through the testing collectors. They compare the drafts with expected ones built by question and
 * problem. Drafts are printed and compared by PrintTo and operator==, defined in quiz::formats, so
 * gtest finds them by argument-dependent lookup. Table tests also check header detection, title
 * rows above a header, and the columns a header names but a question does not use.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "tests/question_formats/collected_drafts.h"

namespace quiz::formats {

// gtest calls this to print a draft in a failure message. The problem is printed as its enum
// number and the options only by count.
void PrintTo(const Draft& d, std::ostream* out) {
  *out << "{line " << d.line << ", problem " << static_cast<int>(d.problem) << ", detail "
       << d.detail << ", \"" << d.question << "\", " << d.options.size() << " options, \""
       << d.answer << "\"}";
}

// A draft with a problem is compared by where it is and what is wrong only.
bool operator==(const Draft& a, const Draft& b) {
  // Once line, problem and detail match, both drafts have the same problem. So when it is not
  // none, the text fields are not compared.
  if (a.line != b.line || a.problem != b.problem || a.detail != b.detail) return false;
  return a.problem != DraftProblem::none ||
         (a.question == b.question && a.options == b.options && a.answer == b.answer);
}

namespace {

using P = DraftProblem;

Draft question(int line, std::string question, std::vector<std::string> options,
               std::string answer) {
  // Problem and detail are not given, so they keep their defaults and the draft counts as a
  // question.
  return {line, std::move(question), std::move(options), std::move(answer)};
}
Draft problem(int line, DraftProblem problem, int detail = 0) {
  // The text fields stay empty, since operator== ignores them for a draft with a problem.
  return {line, {}, {}, {}, problem, detail};
}

// One input string and the drafts expected from it, shared by the CSV and Aiken tests.
struct Row {
  const char* name;
  std::string input;
  std::vector<Draft> drafts;
};

// A row of six cells read as a question, for is_header.
Draft row(std::vector<std::string> options, std::string answer, std::string question = "Q") {
  return {7, std::move(question), std::move(options), std::move(answer)};
}

// A problem draft is never a header. An answer that names an option by letter or by text makes the
// row a question. The last case shows that an answer naming no option is not enough by itself to
// make a header.
TEST(IsHeader, OnlyARowWhoseAnswerNamesNoOption) {
  EXPECT_TRUE(is_header(row({"选项A", "选项B", "选项C", "选项D"}, "答案", "题目")));
  EXPECT_TRUE(is_header(row({"A", "B", "C", "D"}, "Answer", "Question")));
  EXPECT_FALSE(is_header(row({"a", "b", "c", "d"}, "B")));
  EXPECT_FALSE(is_header(row({"a", "b", "c", "d"}, "a")));
  EXPECT_FALSE(is_header({1, {}, {}, {}, DraftProblem::too_few_columns, 3}));
  EXPECT_FALSE(is_header(row({"1", "2", "3", "4"}, "5", "1+1=?")));  // a typo, not a header
}

TEST(ReadTable, ReadsSpreadsheetCsv) {
  // The line a draft names is the physical line where its row starts. A row that spans two lines
  // moves every later row down, as with question 3 after a quoted line break. A CR on its own ends
  // a line. The detail of too_few_columns is the number of cells found, and an unclosed quote's
  // detail is how many lines it swallowed.
  const Row rows[] = {
      {"plain rows, CR LF",
       "q,a,b,c,d,B\r\nr,1,2,3,4,4\r\n",
       {question(1, "q", {"a", "b", "c", "d"}, "B"), question(2, "r", {"1", "2", "3", "4"}, "4")}},
      {"quoted commas and doubled quotes",
       "\"北京, 上海?\",\"说\"\"好\"\"\",b,c,d,a\n",
       {question(1, "北京, 上海?", {"说\"好\"", "b", "c", "d"}, "a")}},
      {"spaces are part of a cell",
       " q , a,b,c,d ,a\n",
       {question(1, " q ", {" a", "b", "c", "d "}, "a")}},
      {"no line end after the last row",
       "q,a,b,c,d,a",
       {question(1, "q", {"a", "b", "c", "d"}, "a")}},
      {"blank lines and rows of empty cells give nothing",
       "\r\n,,,,,\r\nq,a,b,c,d,a\r\n\r\n",
       {question(3, "q", {"a", "b", "c", "d"}, "a")}},
      {"empty cells after the sixth are dropped",
       "q,a,b,c,d,a,,\n",
       {question(1, "q", {"a", "b", "c", "d"}, "a")}},
      {"a line break inside a quoted cell, and the line numbers after it",
       "\"two\r\nlines\",a,b,c,d,a\r\nq,a,b,c,d,a\r\n",
       {problem(1, P::line_break_in_cell), question(3, "q", {"a", "b", "c", "d"}, "a")}},
      {"CR-only line ends count as lines",
       "q,a,b,c,d,a\rr,a,b,c,d,b\r",
       {question(1, "q", {"a", "b", "c", "d"}, "a"), question(2, "r", {"a", "b", "c", "d"}, "b")}},
      {"too few cells", "q,a,b\n", {problem(1, P::too_few_columns, 3)}},
      {"a comma left unquoted", "1,000 or 2,000?,a,b,c,d,a\n", {problem(1, P::too_many_columns)}},
      {"a quote never closed is reported with the lines it takes in",
       "\"q,a,b,c,d,a\nr,a,b,c,d,a\n",
       {problem(1, P::unclosed_quote, 2)}},
      {"the rows before a quote never closed are kept",
       "q,a,b,c,d,a\r\nr,\"a,b,c,d,a\r\ns,a,b",
       {question(1, "q", {"a", "b", "c", "d"}, "a"), problem(2, P::unclosed_quote, 2)}},
      {"text after a closing quote makes the quotes text, and takes in no row",
       "\"Hamlet\" by Shakespeare?,a,b,c,d,a\nr,a,b,c,d,b\n",
       {question(1, "\"Hamlet\" by Shakespeare?", {"a", "b", "c", "d"}, "a"),
        question(2, "r", {"a", "b", "c", "d"}, "b")}},
      {"a quote inside a cell is text",
       "5\" screen?,a\"b,b,c,d,a\"b\n",
       {question(1, "5\" screen?", {"a\"b", "b", "c", "d"}, "a\"b")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(testing::collected_table(row.input, Delimiter::comma).drafts, row.drafts);
  }
}

// Each entry in ignored is a column's number and name from the header, joined as text so a
// mismatch prints plainly.
TEST(ReadTable, TakesTheFirstRowForAHeaderOnlyWhenItLooksLikeOne) {
  struct HeaderRow {
    const char* name;
    std::string input;
    std::optional<int> header_line;
    std::vector<std::string> ignored;  // "7 解析": a column's number and name
    std::vector<Draft> drafts;
  };
  const Draft q2 = question(2, "q", {"a", "b", "c", "d"}, "a");
  const HeaderRow rows[] = {
      {"Chinese header", "题目,选项A,选项B,选项C,选项D,答案\nq,a,b,c,d,a\n", 1, {}, {q2}},
      {"English header", "Question,A,B,C,D,Correct answer\nq,a,b,c,d,a\n", 1, {}, {q2}},
      {"a first row whose answer is a typo is a question",
       "1+1=?,1,2,3,4,5\nq,a,b,c,d,a\n",
       {},
       {},
       {question(1, "1+1=?", {"1", "2", "3", "4"}, "5"), q2}},
      {"a first row whose answer has a trailing space is a question",
       "首都?,北京,上海,广州,深圳,北京 \n",
       {},
       {},
       {question(1, "首都?", {"北京", "上海", "广州", "深圳"}, "北京 ")}},
      {"a column the header names is ignored",
       "题目,A,B,C,D,答案,解析\nq,a,b,c,d,a,因为\n",
       1,
       {"7 解析"},
       {q2}},
      {"a cell past the columns the header names is too many",
       "题目,A,B,C,D,答案,解析\nq,a,b,c,d,a,因为,x\n",
       1,
       {"7 解析"},
       {problem(2, P::too_many_columns)}},
  };
  for (const HeaderRow& row : rows) {
    SCOPED_TRACE(row.name);
    const testing::CollectedTable table = testing::collected_table(row.input, Delimiter::comma);
    EXPECT_EQ(table.header_line, row.header_line);
    std::vector<std::string> ignored;
    for (const IgnoredColumn& column : table.ignored_columns) {
      ignored.push_back(std::to_string(column.number) + " " + column.name);
    }
    EXPECT_EQ(ignored, row.ignored);
    EXPECT_EQ(table.drafts, row.drafts);
  }
}

// A header within the first rows may stand under a title: rows that cannot be questions, such
// as a merged title cell or a line for the class and name. Empty rows count as nothing.
TEST(ReadTable, TakesShortRowsAboveAHeaderNearTheTopForATitle) {
  struct TitleRow {
    const char* name;
    std::string input;
    std::vector<int> title_lines;
    std::optional<int> header_line;
    std::vector<Draft> drafts;
  };
  const std::string header = "题目,A,B,C,D,答案\n";
  const std::string q = "q,a,b,c,d,a\n";
  const TitleRow rows[] = {
      {"a merged title cell",
       "期末考试题库,,,,,\n" + header + q,
       {1},
       2,
       {question(3, "q", {"a", "b", "c", "d"}, "a")}},
      {"four short rows and blank ones",
       "期末考试题库\n\n班级：,姓名：\n,\n一,二\n三\n" + header + q,
       {1, 3, 5, 6},
       7,
       {question(8, "q", {"a", "b", "c", "d"}, "a")}},
      {"a header after five short rows is none",
       "1\n2\n3\n4\n5\n" + header,
       {},
       {},
       {problem(1, P::too_few_columns, 1), problem(2, P::too_few_columns, 1),
        problem(3, P::too_few_columns, 1), problem(4, P::too_few_columns, 1),
        problem(5, P::too_few_columns, 1), question(6, "题目", {"A", "B", "C", "D"}, "答案")}},
      {"a question above a header is no title",
       q + header,
       {},
       {},
       {question(1, "q", {"a", "b", "c", "d"}, "a"),
        question(2, "题目", {"A", "B", "C", "D"}, "答案")}},
  };
  for (const TitleRow& row : rows) {
    SCOPED_TRACE(row.name);
    const testing::CollectedTable table = testing::collected_table(row.input, Delimiter::comma);
    EXPECT_EQ(table.title_lines, row.title_lines);
    EXPECT_EQ(table.header_line, row.header_line);
    EXPECT_EQ(table.drafts, row.drafts);
  }
}

// A formula without a saved value skips its row, named by its cell, when the cell is one of a
// question's six; in a column the header leaves out it is the empty cell it always was.
TEST(TableOfRows, NamesAFormulaWithoutASavedValueInAQuestionsCell) {
  // The last field of a TableRow is a zero-based cell index, read from the expected drafts: 5
  // gives detail 6, 2 gives 3, and 0 gives 1. Index 6 falls in column 7, 解析, which the header
  // leaves out, and 9 falls past every column. Row 4 is still read as a question and row 6 gives
  // nothing.
  const std::vector<std::string> five = {"q", "a", "b", "c", "d"};
  std::vector<TableRow> rows = {
      {1, {"题目", "A", "B", "C", "D", "答案", "解析"}},
      {2, five, DraftProblem::none, 0, 5},
      {3, {"q", "a", "", "c", "d", "a"}, DraftProblem::none, 0, 2},
      {4, {"r", "a", "b", "c", "d", "a"}, DraftProblem::none, 0, 6},
      {5, {}, DraftProblem::none, 0, 0},
      {6, {}, DraftProblem::none, 0, 9},
  };
  const testing::CollectedTable table = testing::collected_rows(std::move(rows));
  EXPECT_EQ(table.header_line, 1);
  EXPECT_EQ(table.drafts, (std::vector<Draft>{problem(2, P::formula_without_value, 6),
                                              problem(3, P::formula_without_value, 3),
                                              question(4, "r", {"a", "b", "c", "d"}, "a"),
                                              problem(5, P::formula_without_value, 1)}));
}

TEST(ReadTable, ReadsTsvWithEmptyCellsInPlace) {
  // With tabs, a comma is text and an empty cell keeps its place as the second option. A quoted
  // cell can hold a tab.
  EXPECT_EQ(testing::collected_table("q\ta, b\t\tc\td\tc\r\n", Delimiter::tab).drafts,
            std::vector<Draft>{question(1, "q", {"a, b", "", "c", "d"}, "c")});
  EXPECT_EQ(testing::collected_table("\"a\tb\"\t1\t2\t3\t4\t1\n", Delimiter::tab).drafts,
            std::vector<Draft>{question(1, "a\tb", {"1", "2", "3", "4"}, "1")});
}

TEST(ReadAiken, ReadsQuestionsAndNamesWhatIsWrong) {
  const Row rows[] = {
      {"two questions, both option styles, surrounding spaces dropped",
       "What is 2+2? \nA. 3\nB) 4\nC. 5\nD. 6\nANSWER: B\n\n  Q2\r\nA. a\r\nB. b\r\nC. c\r\nD. "
       "d\r\nanswer: d\r\n",
       {question(1, "What is 2+2?", {"3", "4", "5", "6"}, "4"),
        question(8, "Q2", {"a", "b", "c", "d"}, "d")}},
      {"five options",
       "Q\nA. 1\nB. 2\nC. 3\nD. 4\nE. 5\nANSWER: A\n",
       {problem(1, P::option_count, 5)}},
      {"three options", "Q\nA. 1\nB. 2\nC. 3\nANSWER: A\n", {problem(1, P::option_count, 3)}},
      {"the question goes on over two lines, then the next question is read",
       "Q\nmore\nA. 1\nB. 2\nC. 3\nD. 4\nANSWER: A\n\nR\nA. 1\nB. 2\nC. 3\nD. 4\nANSWER: C\n",
       {problem(1, P::unexpected_line, 2), question(9, "R", {"1", "2", "3", "4"}, "3")}},
      {"options out of order",
       "Q\nA. 1\nC. 2\nB. 3\nD. 4\nANSWER: A\n",
       {problem(1, P::unexpected_line, 3)}},
      {"no ANSWER line before the blank line",
       "Q\nA. 1\nB. 2\nC. 3\nD. 4\n\n",
       {problem(1, P::no_answer_line, 5)}},
      {"no ANSWER line at the end",
       "Q\nA. 1\nB. 2\nC. 3\nD. 4",
       {problem(1, P::no_answer_line, 5)}},
      {"answer letter beyond D",
       "Q\nA. 1\nB. 2\nC. 3\nD. 4\nANSWER: E\n",
       {problem(1, P::answer_not_an_option, 6)}},
      {"answer that is not a letter",
       "Q\nA. 1\nB. 2\nC. 3\nD. 4\nANSWER: 1\n",
       {problem(1, P::answer_not_an_option, 6)}},
      {"a word after ANSWER: is not its first letter",
       "Q\nA. Berlin\nB. 2\nC. 3\nD. 4\nANSWER: Berlin\n",
       {problem(1, P::answer_not_an_option, 6)}},
      {"blank lines inside a question are ignored",
       "Q\n\nA. 1\nB. 2\n\nC. 3\nD. 4\n\nANSWER: B\n",
       {question(1, "Q", {"1", "2", "3", "4"}, "2")}},
      {"options without a space after the letter",
       "Q\nA)Berlin\nB.Paris\nC)Rome\nD.Oslo\nANSWER: B\n",
       {question(1, "Q", {"Berlin", "Paris", "Rome", "Oslo"}, "Paris")}},
      {"only the first letter after ANSWER: counts",
       "Q\nA. 1\nB. 2\nC. 3\nD. 4\nANSWER: B.\n\nR\nA. x\nB. Paris\nC. y\nD. z\nANSWER: B) Paris\n",
       {question(1, "Q", {"1", "2", "3", "4"}, "2"),
        question(8, "R", {"x", "Paris", "y", "z"}, "Paris")}},
      {"full-width letters, marks and colon, and 、",
       "题\nＡ．一\nＢ）二\nC、三\nD．四\nANSWER：Ｃ\n",
       {question(1, "题", {"一", "二", "三", "四"}, "三")}},
      {"an empty option is kept for the question to name",
       "Q\nA. 1\nB.\nC. 3\nD. 4\nANSWER: A\n",
       {question(1, "Q", {"1", "", "3", "4"}, "1")}},
      {"a question without an ANSWER line does not take in the next one",
       "Q\nA. 1\nB. 2\nC. 3\nD. 4\nR\nA. 5\nB. 6\nC. 7\nD. 8\nANSWER: D\n",
       {problem(1, P::no_answer_line, 5), question(6, "R", {"5", "6", "7", "8"}, "8")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(testing::collected_aiken(row.input), row.drafts);
  }
}

}  // namespace
}  // namespace quiz::formats
