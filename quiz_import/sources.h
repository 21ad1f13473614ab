#pragma once
// quiz-import's readers: a spreadsheet's CSV or TSV export, and Moodle's Aiken text, each turned
// into drafts of questions, one per row or per Aiken question, named by the line it starts on.
// The text is UTF-8 already (see decode_text). A draft holds what the input says; whether it
// makes a question file is decided later (questions.h). What the reader itself finds wrong with
// an item is recorded in the draft as a problem.
//
// The flow of quiz-import: bytes → decode_text → read_table or read_aiken → drafts →
// make_question → six-line files, each checked with the checker of question_files/ before it is
// written.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quiz::import {

enum class DraftProblem {
  none,
  line_break_in_cell,     // a quoted cell holds a line break: it cannot become one line
  unclosed_quote,         // a quote opened here is never closed: it takes in `detail` lines
  too_few_columns,        // `detail` cells with text; six are needed
  too_many_columns,       // a cell with text after the sixth (often a comma left unquoted)
  unexpected_line,        // Aiken: line `detail` is neither the next option nor the ANSWER line
  no_answer_line,         // Aiken: no "ANSWER:" line ends the question, which ends on `detail`
  option_count,           // Aiken: `detail` options; the quiz has four
  answer_not_an_option,   // Aiken: the letter after ANSWER: on line `detail` names no option
  other_question_type,    // Moodle XML: a question of the type `kind`, not multiple choice
  right_answer_count,     // Moodle XML: `detail` answers are fully right; the quiz has one
  formula_without_value,  // workbook: the cell in column `detail` (from 1) holds a formula whose
                          // value was never saved, so the sheet's file has no text for it
  needs_media,            // Moodle XML: its text or an answer shows a picture, sound or video
  no_question_type,       // Moodle XML: the question has no type attribute
  html_too_long,          // Moodle XML: the HTML of field `detail` is beyond kMostHtmlBytes
};

struct Draft {
  int line{};  // where the item starts in the input, from 1, counting CR LF, LF and CR as ends
  std::string question{};
  std::vector<std::string> options{};
  std::string answer{};  // an option's text or its letter
  DraftProblem problem{DraftProblem::none};
  int detail{};        // see DraftProblem
  std::string kind{};  // see DraftProblem
};

enum class Delimiter : char { comma = ',', tab = '\t' };

// A column after the sixth that the header names; its cells are not part of a question.
struct IgnoredColumn {
  int number{};  // from 1
  std::string name{};
};

// A row of cells as a reader splits it, with what it found wrong with the row, if anything.
struct TableRow {
  int line{};
  std::vector<std::string> cells{};
  DraftProblem problem{DraftProblem::none};
  int detail{};
  // The column (from 0) of the leftmost cell holding a formula whose value was never saved.
  std::optional<std::size_t> formula_without_value{};
};

// What a table's first rows say about it: the title above its header, the header, and the
// columns after the sixth that the header names.
struct TableHead {
  std::vector<int> title_lines{};  // rows above the header, taken as the table's title
  std::optional<int> header_line{};
  std::vector<IgnoredColumn> ignored_columns{};
};

struct Table {
  std::vector<int> title_lines{};  // as in TableHead
  std::optional<int> header_line{};
  std::vector<IgnoredColumn> ignored_columns{};
  std::vector<Draft> drafts{};
};

// A row is a header when it has the six cells of a question, its answer cell names no option and
// is a word for "answer" ("Answer", "Correct answer", "Key", "答案", "正确答案", ...).
bool is_header(const Draft& draft);

constexpr std::size_t kMaxTitleRows = 4;  // so the header is within the first five rows

// Rows of a table as spreadsheets write and read it (RFC 4180): a cell that starts with a quote
// may hold the delimiter, quotes ("") and line breaks up to its closing quote. A quote anywhere
// else is text, and so is a cell's opening quote when its closing quote is followed by more text
// (`"Hamlet" by Shakespeare?`): that cell is read as it stands, up to the next delimiter. A
// quote never closed is reported on its row, with the lines it takes in. Cells are kept exactly,
// spaces included. Rows whose cells are all empty give no draft. The first row is the header
// when is_header says so; columns after the sixth that it names are ignored in every row. A
// header may also follow a title: up to kMaxTitleRows rows above it, none of which has the six
// cells of a question (a merged title cell, a line for the class and name). Those rows are
// recorded as the title and give no draft.
Table read_table(std::string_view text, Delimiter delimiter);

// The table of rows read by another reader (a workbook's sheet), under the same rules as
// read_table's: empty cells at a row's end and empty rows dropped, the header, the columns it
// names. A row whose formula in one of the six columns of a question has no saved value is
// named with that cell; a formula without a value further right counts as an empty cell.
Table table_of_rows(std::vector<TableRow> rows);

// Turns the rows of a table, given one at a time, into drafts under table_of_rows's rules, and
// hands each draft to `sink` as soon as it is known: only the first few rows wait, until it is
// clear whether a header stands among them. So a sheet of many rows is read keeping none of them.
class TableDrafts final {
 public:
  using Sink = std::function<void(const Draft&)>;
  explicit TableDrafts(Sink sink) : sink_(std::move(sink)) {}

  void take(TableRow row);
  // After the last row: hands on the rows still waiting for the header to be found.
  void finish();
  // The title, header and ignored columns; complete once the first drafts are handed on.
  const TableHead& head() const { return head_; }

 private:
  void release(std::optional<std::size_t> header);

  Sink sink_;
  TableHead head_{};
  std::vector<TableRow> waiting_{};  // the first rows, while the header is looked for
  bool looking_{true};
  std::size_t columns_{};
};

// Aiken questions as Moodle reads them, and a little more: a question line, options from A in
// order ("A." or "A)", with or without a space, also full-width "Ａ．" and "A、"), then
// "ANSWER: X", of which only the first letter counts ("B.", "B) Paris"), also "ANSWER：". Blank
// lines are ignored and surrounding spaces dropped. A question without its ANSWER line ends where
// a line that is not an option follows its options; that line starts the next question.
std::vector<Draft> read_aiken(std::string_view text);

}  // namespace quiz::import
