#include "question_formats/drafts/table_rows.h"

#include <algorithm>
#include <utility>

#include "support/text.h"

namespace quiz::formats {
namespace {

constexpr std::size_t kQuestionColumns = 6;
constexpr std::size_t kOptions = 4;

// A formula without a saved value in a cell that a question is made of; further right its cell
// would be ignored or empty anyway.
bool has_unsaved_question_cell(const TableRow& row) {
  return row.formula_without_value && *row.formula_without_value < kQuestionColumns;
}

// The draft of a row in a table of `columns` columns (six, or more when the header names more).
Draft draft_of_row(const TableRow& row, std::size_t columns) {
  Draft draft{row.line};
  draft.problem = row.problem;
  draft.detail = row.detail;
  if (row.problem != DraftProblem::none) return draft;
  if (has_unsaved_question_cell(row)) {
    draft.problem = DraftProblem::formula_without_value;
    draft.detail = static_cast<int>(*row.formula_without_value + 1);
  } else if (row.cells.size() < kQuestionColumns) {
    draft.problem = DraftProblem::too_few_columns;
    draft.detail = static_cast<int>(row.cells.size());
  } else if (row.cells.size() > columns) {
    draft.problem = DraftProblem::too_many_columns;
  } else {
    draft.question = row.cells[0];
    draft.options.assign(row.cells.begin() + 1, row.cells.begin() + 1 + kOptions);
    draft.answer = row.cells[kQuestionColumns - 1];
  }
  return draft;
}

bool is_header_row(const TableRow& row) {
  return row.cells.size() >= kQuestionColumns && is_header(draft_of_row(row, row.cells.size()));
}

// Where the header is among the first rows that hold something: the first row when it is one, or
// the first after up to kMaxTitleRows rows that cannot be questions, which are a title above it.
// `known` is false while more rows could still change the answer.
struct HeaderSearch {
  bool known{};
  std::optional<std::size_t> at{};
};

HeaderSearch find_header(const std::vector<TableRow>& rows) {
  for (std::size_t i = 0; i < rows.size() && i <= kMaxTitleRows; ++i) {
    if (is_header_row(rows[i])) return {true, i};
    if (rows[i].cells.size() >= kQuestionColumns) return {true, std::nullopt};
  }
  return {rows.size() > kMaxTitleRows, std::nullopt};
}

bool is_answer_word(std::string_view cell) {
  const std::string word = ascii_lowered(trimmed(cell));
  for (std::string_view part : {"answer", "答案", "正确"}) {
    if (word.find(part) != std::string::npos) return true;
  }
  return word == "key" || word == "correct";
}

}  // namespace

bool is_header(const Draft& draft) {
  if (draft.problem != DraftProblem::none || draft.options.size() != kOptions) return false;
  for (const std::string& option : draft.options) {
    if (option == draft.answer) return false;
  }
  return is_answer_word(draft.answer);
}

void TableDrafts::take(TableRow row) {
  while (!row.cells.empty() && row.cells.back().empty()) row.cells.pop_back();
  if (row.cells.empty() && row.problem == DraftProblem::none && !has_unsaved_question_cell(row))
    return;
  if (!looking_) return sink_(draft_of_row(row, columns_));
  waiting_.push_back(std::move(row));
  if (const HeaderSearch search = find_header(waiting_); search.known) release(search.at);
}

void TableDrafts::finish() {
  if (looking_) release(find_header(waiting_).at);
}

// Hands on the rows that waited, the header at `header` if any, and the rows above it as title.
void TableDrafts::release(std::optional<std::size_t> header) {
  looking_ = false;
  columns_ = kQuestionColumns;
  for (std::size_t i = 0; i < waiting_.size(); ++i) {
    const TableRow& row = waiting_[i];
    if (header && i < *header) {
      head_.title_lines.push_back(row.line);
    } else if (header && i == *header) {
      head_.header_line = row.line;
      for (std::size_t column = kQuestionColumns; column < row.cells.size(); ++column) {
        head_.ignored_columns.push_back({static_cast<int>(column + 1), row.cells[column]});
      }
      columns_ = std::max(columns_, row.cells.size());
    } else {
      sink_(draft_of_row(row, columns_));
    }
  }
  waiting_ = {};
}

}  // namespace quiz::formats
