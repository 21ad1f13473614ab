#pragma once
// Where every reader's items meet. A draft is one item of a teacher's file as the file says it:
// a row of a table (CSV, TSV, a workbook's sheet), an Aiken question or a Moodle <question>,
// named by the line it starts on. Whether it makes a question file is decided later, by the
// program that takes it; what the reader itself finds wrong with the item is recorded in the
// draft as a problem. Each reader hands its drafts to a DraftSink one at a time, as it reads
// them, so that no reader keeps the items of a long file.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quiz::formats {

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

// Takes each draft as its reader finishes it.
using DraftSink = std::function<void(const Draft&)>;

// A column after the sixth that a table's header names; its cells are not part of a question.
struct IgnoredColumn {
  int number{};  // from 1
  std::string name{};
  bool operator==(const IgnoredColumn&) const = default;
};

// What a table's first rows say about it: the title above its header, the header, and the
// columns after the sixth that the header names. Empty for the formats that are no table.
struct TableHead {
  std::vector<int> title_lines{};  // rows above the header, taken as the table's title
  std::optional<int> header_line{};
  std::vector<IgnoredColumn> ignored_columns{};
};

}  // namespace quiz::formats
