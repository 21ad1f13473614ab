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

#include <string>
#include <string_view>
#include <vector>

namespace quiz::import {

enum class DraftProblem {
  none,
  line_break_in_cell,    // a quoted cell holds a line break: it cannot become one line
  too_few_columns,       // `detail` cells with text; six are needed
  too_many_columns,      // a cell with text after the sixth (often a comma left unquoted)
  unexpected_line,       // Aiken: line `detail` is neither the next option nor the ANSWER line
  no_answer_line,        // Aiken: no "ANSWER:" line ends the question
  option_count,          // Aiken: `detail` options; the quiz has four
  answer_not_an_option,  // Aiken: the letter after ANSWER: names none of the options
};

struct Draft {
  int line{};  // where the item starts in the input, from 1, counting CR LF, LF and CR as ends
  std::string question{};
  std::vector<std::string> options{};
  std::string answer{};  // an option's text or its letter
  DraftProblem problem{DraftProblem::none};
  int detail{};  // too_few_columns and option_count: the count; unexpected_line: the line
};

enum class Delimiter : char { comma = ',', tab = '\t' };

// Rows of an RFC 4180 table, parsed by libcsv: quoted cells may hold the delimiter, quotes ("")
// and line breaks. Cells are kept exactly, spaces included. Rows whose cells are all empty (a
// spreadsheet's blank rows) give no draft.
std::vector<Draft> read_table(std::string_view text, Delimiter delimiter);

// Aiken questions: a question line, options "A." or "A)" and a space, in order from A, then
// "ANSWER: X". Blank lines separate questions. Surrounding spaces of each line are dropped, as
// Moodle drops them.
std::vector<Draft> read_aiken(std::string_view text);

}  // namespace quiz::import
