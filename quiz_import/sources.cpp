#include "quiz_import/sources.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "support/text.h"
#include "support/utf8.h"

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

// The length of the line end (CR LF, LF or CR) at `at` in `text`, or 0.
std::size_t line_end_at(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  if (text[at] == '\n') return 1;
  if (text[at] != '\r') return 0;
  return at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
}

// Splits a table into rows of cells, a row at a time, counting lines as it goes.
class TableReader final {
 public:
  TableReader(std::string_view text, Delimiter delimiter)
      : text_(text), delimiter_(static_cast<char>(delimiter)) {}

  bool at_end() const { return at_ >= text_.size(); }

  TableRow next_row() {
    TableRow row{line_};
    for (;;) {
      if (at_ < text_.size() && text_[at_] == '"') {
        if (!quoted_cell(row)) return row;
      } else {
        unquoted_cell(row);
      }
      if (at_ < text_.size() && text_[at_] == delimiter_) {
        ++at_;
        continue;
      }
      const std::size_t end = line_end_at(text_, at_);
      at_ += end;
      if (end != 0) ++line_;
      return row;
    }
  }

 private:
  bool ends_cell(std::size_t at) const {
    return at >= text_.size() || text_[at] == delimiter_ || line_end_at(text_, at) != 0;
  }

  void unquoted_cell(TableRow& row) {
    const std::size_t start = at_;
    while (!ends_cell(at_)) ++at_;
    row.cells.emplace_back(text_.substr(start, at_ - start));
  }

  // Reads the cell whose opening quote is at `at_`. False when the quote is never closed: the
  // row then holds the problem and the rest of the text is taken.
  bool quoted_cell(TableRow& row) {
    const std::size_t start = at_;
    std::string cell;
    int lines = 0;
    for (std::size_t at = start + 1; at < text_.size();) {
      if (const std::size_t end = line_end_at(text_, at); end != 0) {
        cell.append(text_.substr(at, end));
        at += end;
        ++lines;
      } else if (text_[at] != '"') {
        cell += text_[at++];
      } else if (at + 1 < text_.size() && text_[at + 1] == '"') {
        cell += '"';
        at += 2;
      } else if (ends_cell(at + 1)) {
        at_ = at + 1;
        line_ += lines;
        if (lines > 0) row.problem = DraftProblem::line_break_in_cell;
        row.cells.push_back(std::move(cell));
        return true;
      } else {
        unquoted_cell(row);  // text after the closing quote: the quotes were text
        return true;
      }
    }
    row = {line_,
           {},
           DraftProblem::unclosed_quote,
           lines + (line_end_at(text_, text_.size() - 1) == 0 ? 1 : 0)};
    at_ = text_.size();
    return false;
  }

  std::string_view text_;
  char delimiter_;
  std::size_t at_{};
  int line_{1};
};

// A formula without a saved value in a cell that a question is made of; further right its cell
// would be ignored or empty anyway.
bool has_unsaved_question_cell(const TableRow& row) {
  return row.formula_without_value && *row.formula_without_value < kQuestionColumns;
}

Draft draft_of(const TableRow& row, std::size_t columns) {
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
  return row.cells.size() >= kQuestionColumns && is_header(draft_of(row, row.cells.size()));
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

std::string_view trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

// A letter at the start of `text`, half- or full-width, upper case or also lower case: its
// index from A, and its length in bytes.
std::optional<std::pair<int, std::size_t>> leading_letter(std::string_view text,
                                                          bool lower_case_too) {
  const std::optional<LatinLetter> letter = leading_latin_letter(text);
  if (!letter || !(letter->capital || lower_case_too)) return std::nullopt;
  return std::pair{letter->index, letter->length};
}

// The marker after an option's letter: "." or ")", full-width "．" or "）", or "、"; its length.
std::size_t option_marker(std::string_view text) {
  if (text.starts_with('.') || text.starts_with(')')) return 1;
  for (std::string_view marker : {"\xEF\xBC\x8E", "\xEF\xBC\x89", "\xE3\x80\x81"}) {
    if (text.starts_with(marker)) return marker.size();
  }
  return 0;
}

struct AikenOption {
  int index{};
  std::string_view text{};
};

// "A. text", "A)text", "Ａ．text": the option's index from A and its text; nothing otherwise.
std::optional<AikenOption> aiken_option(std::string_view line) {
  const auto letter = leading_letter(line, false);
  if (!letter) return std::nullopt;
  const std::size_t marker = option_marker(line.substr(letter->second));
  if (marker == 0) return std::nullopt;
  return AikenOption{letter->first, trimmed(line.substr(letter->second + marker))};
}

// "ANSWER: X" in any letter case, or "答案", with ":" or "：": the rest, trimmed.
std::optional<std::string_view> aiken_answer(std::string_view line) {
  for (std::string_view label : {"answer", "答案"}) {
    if (ascii_lowered(line.substr(0, label.size())) != label) continue;
    const std::string_view rest = line.substr(label.size());
    for (std::string_view colon : {":", "\xEF\xBC\x9A"}) {
      if (rest.starts_with(colon)) return trimmed(rest.substr(colon.size()));
    }
  }
  return std::nullopt;
}

// The option that the text after ANSWER: names by its first letter, which must stand alone
// ("B", "B.", "B) Paris", but not "Berlin").
std::optional<int> answer_letter(std::string_view answer) {
  const auto letter = leading_letter(answer, true);
  if (!letter) return std::nullopt;
  if (leading_letter(answer.substr(letter->second), true)) return std::nullopt;
  return letter->first;
}

// Sets the answer of a complete Aiken question, whose ANSWER line is `line`, to the text of the
// option its letter names.
void settle_answer(Draft& draft, std::string_view answer, int line) {
  if (draft.problem != DraftProblem::none) return;
  if (draft.options.size() != kOptions) {
    draft.problem = DraftProblem::option_count;
    draft.detail = static_cast<int>(draft.options.size());
    return;
  }
  const std::optional<int> index = answer_letter(answer);
  if (!index || *index >= static_cast<int>(kOptions)) {
    draft.problem = DraftProblem::answer_not_an_option;
    draft.detail = line;
    return;
  }
  draft.answer = draft.options[static_cast<std::size_t>(*index)];
}

// Reads Aiken questions a line at a time.
class AikenReader final {
 public:
  void take(std::string_view line, int number) {
    if (line.empty()) return;
    if (part_ == Part::none) return start(line, number);
    if (const auto answer = aiken_answer(line)) {
      settle_answer(open_, *answer, number);
      return close();
    }
    if (const auto option = aiken_option(line)) {
      add(*option, number);
    } else if (part_ == Part::options) {
      // Options, then a line that is none: the next question, after one without its answer.
      mark(DraftProblem::no_answer_line, last_line_);
      close();
      return start(line, number);
    } else {
      mark(DraftProblem::unexpected_line, number);
    }
    last_line_ = number;
  }

  std::vector<Draft> finish() {
    if (part_ != Part::none) {
      mark(DraftProblem::no_answer_line, last_line_);
      close();
    }
    return std::move(drafts_);
  }

 private:
  enum class Part { none, question, options };

  void start(std::string_view line, int number) {
    open_ = Draft{number, std::string(line)};
    part_ = Part::question;
    last_line_ = number;
  }

  void add(const AikenOption& option, int number) {
    part_ = Part::options;
    if (option.index == static_cast<int>(open_.options.size())) {
      if (open_.problem == DraftProblem::none) open_.options.emplace_back(option.text);
    } else {
      mark(DraftProblem::unexpected_line, number);
    }
  }

  void mark(DraftProblem problem, int detail) {
    if (open_.problem != DraftProblem::none) return;
    open_.problem = problem;
    open_.detail = detail;
  }

  void close() {
    drafts_.push_back(std::move(open_));
    part_ = Part::none;
  }

  std::vector<Draft> drafts_{};
  Draft open_{};
  Part part_{Part::none};
  int last_line_{};
};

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

Table read_table(std::string_view text, Delimiter delimiter) {
  std::vector<TableRow> rows;
  TableReader reader(text, delimiter);
  while (!reader.at_end()) rows.push_back(reader.next_row());
  return table_of_rows(std::move(rows));
}

Table table_of_rows(std::vector<TableRow> rows) {
  Table table;
  TableDrafts drafts([&](const Draft& draft) { table.drafts.push_back(draft); });
  for (TableRow& row : rows) drafts.take(std::move(row));
  drafts.finish();
  table.title_lines = drafts.head().title_lines;
  table.header_line = drafts.head().header_line;
  table.ignored_columns = drafts.head().ignored_columns;
  return table;
}

void TableDrafts::take(TableRow row) {
  while (!row.cells.empty() && row.cells.back().empty()) row.cells.pop_back();
  if (row.cells.empty() && row.problem == DraftProblem::none && !has_unsaved_question_cell(row))
    return;
  if (!looking_) return sink_(draft_of(row, columns_));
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
      sink_(draft_of(row, columns_));
    }
  }
  waiting_ = {};
}

std::vector<Draft> read_aiken(std::string_view text) {
  AikenReader reader;
  for_each_line(text, [&](std::string_view line, int number) {
    reader.take(trimmed(without_line_end(line)), number);
  });
  return reader.finish();
}

}  // namespace quiz::import
