#include "quiz_import/sources.h"

#include <csv.h>

#include <new>
#include <optional>

#include "support/text.h"

namespace quiz::import {
namespace {

constexpr std::size_t kQuestionColumns = 6;
constexpr std::size_t kOptions = 4;

// Calls `take(line, number)` for each line of `text` with its line end (CR LF, LF or CR), so that
// line numbers are those an editor shows whatever the line ends are.
template <typename Take>
void for_each_line(std::string_view text, Take take) {
  int number = 1;
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      end = text.size();
    } else {
      end += text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    }
    take(text.substr(0, end), number++);
    text.remove_prefix(end);
  }
}

std::string_view without_line_end(std::string_view line) {
  return line.substr(0, line.find_first_of("\r\n"));
}

// The rows that libcsv hands over, a cell at a time, collected into drafts.
class TableRows final {
 public:
  explicit TableRows(std::vector<Draft>& drafts) : drafts_(drafts) {}

  // Called before each line is parsed: a line that is not blank and comes when no row is open
  // starts the next row.
  void line_starts(std::string_view line, int number) {
    if (!row_open_ && !without_line_end(line).empty()) {
      row_open_ = true;
      row_line_ = number;
    }
  }

  static void take_cell(void* cell, std::size_t size, void* rows) {
    auto& self = *static_cast<TableRows*>(rows);
    self.cells_.emplace_back(size == 0 ? "" : static_cast<const char*>(cell), size);
    if (self.cells_.back().find_first_of("\r\n") != std::string::npos) self.line_break_ = true;
  }

  static void end_row(int, void* rows) { static_cast<TableRows*>(rows)->end_row(); }

 private:
  void end_row() {
    while (!cells_.empty() && cells_.back().empty()) cells_.pop_back();
    if (!cells_.empty()) drafts_.push_back(draft());
    cells_.clear();
    line_break_ = false;
    row_open_ = false;
  }

  Draft draft() const {
    Draft draft{row_line_};
    if (line_break_) {
      draft.problem = DraftProblem::line_break_in_cell;
    } else if (cells_.size() < kQuestionColumns) {
      draft.problem = DraftProblem::too_few_columns;
      draft.detail = static_cast<int>(cells_.size());
    } else if (cells_.size() > kQuestionColumns) {
      draft.problem = DraftProblem::too_many_columns;
    } else {
      draft.question = cells_[0];
      draft.options.assign(cells_.begin() + 1, cells_.begin() + 1 + kOptions);
      draft.answer = cells_[kQuestionColumns - 1];
    }
    return draft;
  }

  std::vector<Draft>& drafts_;
  std::vector<std::string> cells_{};
  bool line_break_{};
  bool row_open_{};
  int row_line_{};
};

// Spaces are part of a cell: libcsv would otherwise drop them around unquoted cells.
int no_space(unsigned char) { return 0; }

class Parser final {
 public:
  explicit Parser(Delimiter delimiter) {
    if (csv_init(&parser_, 0) != 0) throw std::bad_alloc();
    csv_set_delim(&parser_, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&parser_, no_space);
  }
  ~Parser() { csv_free(&parser_); }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // Without strict mode, libcsv fails only when it runs out of memory.
  void parse(std::string_view bytes, TableRows& rows) {
    if (csv_parse(&parser_, bytes.data(), bytes.size(), TableRows::take_cell, TableRows::end_row,
                  &rows) != bytes.size()) {
      throw std::bad_alloc();
    }
  }
  void finish(TableRows& rows) {
    csv_fini(&parser_, TableRows::take_cell, TableRows::end_row, &rows);
  }

 private:
  csv_parser parser_{};
};

std::string_view trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

// "A. text" or "A) text": the letter and the text; nothing for another line.
std::optional<std::pair<char, std::string_view>> aiken_option(std::string_view line) {
  if (line.size() < 3 || line[0] < 'A' || line[0] > 'Z') return std::nullopt;
  if ((line[1] != '.' && line[1] != ')') || (line[2] != ' ' && line[2] != '\t')) {
    return std::nullopt;
  }
  return std::pair{line[0], trimmed(line.substr(3))};
}

// "ANSWER: X" in any letter case: the rest after the colon, trimmed; nothing for another line.
std::optional<std::string_view> aiken_answer(std::string_view line) {
  constexpr std::string_view kAnswer = "answer:";
  if (ascii_lowered(line.substr(0, kAnswer.size())) != kAnswer) return std::nullopt;
  return trimmed(line.substr(kAnswer.size()));
}

// Sets the answer of a complete Aiken question to the text of the option its letter names.
void settle_answer(Draft& draft, std::string_view letter) {
  if (draft.problem != DraftProblem::none) return;
  if (draft.options.size() != kOptions) {
    draft.problem = DraftProblem::option_count;
    draft.detail = static_cast<int>(draft.options.size());
    return;
  }
  const char first = letter.size() == 1 ? letter[0] : '\0';
  const int index = first >= 'a' ? first - 'a' : first - 'A';
  if (index < 0 || index >= static_cast<int>(kOptions)) {
    draft.problem = DraftProblem::answer_not_an_option;
    return;
  }
  draft.answer = draft.options[static_cast<std::size_t>(index)];
}

}  // namespace

std::vector<Draft> read_table(std::string_view text, Delimiter delimiter) {
  std::vector<Draft> drafts;
  TableRows rows(drafts);
  Parser parser(delimiter);
  for_each_line(text, [&](std::string_view line, int number) {
    rows.line_starts(line, number);
    parser.parse(line, rows);
  });
  parser.finish(rows);
  return drafts;
}

std::vector<Draft> read_aiken(std::string_view text) {
  std::vector<Draft> drafts;
  Draft open;  // the question being read, when `is_open`
  bool is_open = false;
  auto close = [&](DraftProblem problem) {
    if (open.problem == DraftProblem::none) open.problem = problem;
    drafts.push_back(std::move(open));
    is_open = false;
  };
  for_each_line(text, [&](std::string_view raw, int number) {
    const std::string_view line = trimmed(without_line_end(raw));
    if (line.empty()) {
      if (is_open) close(DraftProblem::no_answer_line);
    } else if (!is_open) {
      open = Draft{number, std::string(line)};
      is_open = true;
    } else if (auto letter = aiken_answer(line)) {
      settle_answer(open, *letter);
      close(DraftProblem::none);
    } else if (open.problem != DraftProblem::none) {
      // The rest of a broken question, up to its ANSWER line or a blank line.
    } else if (auto option = aiken_option(line);
               option && option->first == 'A' + static_cast<int>(open.options.size())) {
      open.options.emplace_back(option->second);
    } else {
      open.problem = DraftProblem::unexpected_line;
      open.detail = number;
    }
  });
  if (is_open) close(DraftProblem::no_answer_line);
  return drafts;
}

}  // namespace quiz::import
