#pragma once
// The rows of a table, from a CSV or TSV text or from a workbook's sheet, turned into drafts under
// one set of rules: empty cells at a row's end and empty rows dropped, a header found among the
// first rows, the columns it names after the sixth ignored.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "question_formats/drafts/draft.h"

namespace quiz::formats {

// A row of cells as a reader splits it, with what it found wrong with the row, if anything.
struct TableRow {
  int line{};
  std::vector<std::string> cells{};
  DraftProblem problem{DraftProblem::none};
  int detail{};
  // The column (from 0) of the leftmost cell holding a formula whose value was never saved.
  std::optional<std::size_t> formula_without_value{};
};

// A row is a header when it has the six cells of a question, its answer cell names no option and
// is a word for "answer" ("Answer", "Correct answer", "Key", "答案", "正确答案", ...).
bool is_header(const Draft& draft);

constexpr std::size_t kMaxTitleRows = 4;  // so the header is within the first five rows

// Turns the rows of a table, given one at a time, into drafts, and hands each draft to `sink` as
// soon as it is known: only the first few rows wait, until it is clear whether a header stands
// among them. So a table of many rows is read keeping none of them. The first row is the header
// when is_header says so; a header may also follow a title: up to kMaxTitleRows rows above it,
// none of which has the six cells of a question (a merged title cell, a line for the class and
// name), which are recorded as the title and give no draft. A row whose formula in one of the six
// columns of a question has no saved value is named with that cell; a formula without a value
// further right counts as an empty cell.
class TableDrafts final {
 public:
  explicit TableDrafts(DraftSink sink) : sink_(std::move(sink)) {}

  void take(TableRow row);
  // After the last row: hands on the rows still waiting for the header to be found.
  void finish();
  // The title, header and ignored columns; complete once the first drafts are handed on.
  const TableHead& head() const { return head_; }

 private:
  void release(std::optional<std::size_t> header);

  DraftSink sink_;
  TableHead head_{};
  std::vector<TableRow> waiting_{};  // the first rows, while the header is looked for
  bool looking_{true};
  std::size_t columns_{};
};

}  // namespace quiz::formats
