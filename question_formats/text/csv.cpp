#include "question_formats/text/csv.h"

#include <utility>

namespace quiz::formats {
namespace {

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

}  // namespace

TableHead read_table(std::string_view text, Delimiter delimiter, const DraftSink& sink) {
  TableDrafts drafts(sink);
  TableReader reader(text, delimiter);
  while (!reader.at_end()) drafts.take(reader.next_row());
  drafts.finish();
  return drafts.head();
}

}  // namespace quiz::formats
