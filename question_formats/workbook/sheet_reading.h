#pragma once
// What the readers of both kinds of workbook share (ods.cpp, xlsx.cpp): the rows of a sheet given
// on within the bounds of workbook.h, the choice of the sheet among the workbook's tabs, and the
// reading of a part of the archive as XML.

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "question_formats/readers/xml_reader.h"
#include "question_formats/readers/zip_archive.h"
#include "question_formats/workbook/workbook.h"

namespace quiz::formats::workbook_parts {

constexpr int kMaxColumns = 16384;  // XFD, the last column of a sheet

inline std::optional<long long> number_in(std::string_view text) {
  long long value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// An attribute that repeats a row or a cell: 1 when absent, at least 1 and at most `most`.
inline int repeat_count(const char** attributes, std::string_view name, int most) {
  return static_cast<int>(std::clamp(number_in(attribute(attributes, name)).value_or(1), 1LL,
                                     static_cast<long long>(most)));
}

// Gives the rows that hold text to a sink, within the bounds of workbook.h.
class SheetRows final {
 public:
  explicit SheetRows(const RowSink& sink) : sink_(sink) {}

  // A row at `line`, or just after the last one.
  void start_row(std::optional<int> line) {
    row_ = {line.value_or(next_line_)};
    row_.line = std::clamp(row_.line, 1, kMaxSheetRows + 1);
  }

  // Puts `text` in the cell `column` (from 0) of the row, `repeat` times over.
  void put(std::size_t column, std::string_view text, int repeat = 1) {
    if (text.empty() || fault_ != WorkbookFault::none) return;
    if (column < row_.cells.size()) return fail(WorkbookFault::damaged);
    const std::size_t end = column + static_cast<std::size_t>(repeat);
    if (!take(end - row_.cells.size(), text.size() * static_cast<std::size_t>(repeat))) return;
    row_.cells.resize(column);
    row_.cells.insert(row_.cells.end(), static_cast<std::size_t>(repeat), std::string(text));
  }

  // Records that the cell `column` (from 0) of the row holds a formula whose value was never
  // saved.
  void put_formula_without_value(std::size_t column) {
    if (!row_.formula_without_value || column < *row_.formula_without_value)
      row_.formula_without_value = column;
  }

  // Ends the row, which stands for `repeat` rows alike.
  void end_row(int repeat = 1) {
    next_line_ = std::min(row_.line + repeat, kMaxSheetRows + 1);
    if (fault_ != WorkbookFault::none) return;
    if (row_.cells.empty() && !row_.formula_without_value) return;
    if (row_.line + repeat - 1 > kMaxSheetRows) return fail(WorkbookFault::too_large);
    const bool line_break = std::any_of(row_.cells.begin(), row_.cells.end(), [](const auto& c) {
      return c.find_first_of("\r\n") != std::string::npos;
    });
    if (line_break) row_.problem = DraftProblem::line_break_in_cell;
    for (int copy = 0; copy < repeat; ++copy) {
      if (copy > 0 && !take(row_.cells.size(), text_bytes_of(row_))) return;
      sink_(row_);
      ++row_.line;
    }
  }

  void fail(WorkbookFault fault) {
    if (fault_ == WorkbookFault::none) fault_ = fault;
  }
  WorkbookFault fault() const { return fault_; }

 private:
  static std::size_t text_bytes_of(const TableRow& row) {
    std::size_t bytes = 0;
    for (const std::string& cell : row.cells) bytes += cell.size();
    return bytes;
  }

  // Counts `cells` more cells and `bytes` more text against the bounds; false when over them.
  bool take(std::size_t cells, std::size_t bytes) {
    cells_ += cells;
    bytes_ += bytes;
    if (cells_ <= kMaxSheetCells && bytes_ <= kMaxSheetTextBytes) return true;
    fail(WorkbookFault::too_large);
    return false;
  }

  const RowSink& sink_;
  TableRow row_{};
  int next_line_{1};
  std::size_t cells_{};
  std::size_t bytes_{};
  WorkbookFault fault_{WorkbookFault::none};
};

// Counts the depth of elements whose content is passed over (a comment on a cell, a drawing).
class Skipping final {
 public:
  bool open(bool starts_skip) {
    if (depth_ > 0 || starts_skip) ++depth_;
    return depth_ > 0;
  }
  bool close() {
    if (depth_ == 0) return false;
    --depth_;
    return true;
  }
  bool active() const { return depth_ > 0; }

 private:
  int depth_{};
};

// Chooses the sheet to read as the workbook names its tabs, in order: the one named `wanted`, or
// without a name the first that is not hidden.
class SheetPicker final {
 public:
  explicit SheetPicker(const std::optional<std::string>& wanted) : wanted_(wanted) {}

  // Takes the next tab; true when its sheet is the one to read. Past kMaxSheets, none is.
  bool take(SheetTab tab) {
    if (tabs_.size() == kMaxSheets) {
      too_many_ = true;
      return false;
    }
    const bool wanted = !picked_ && (wanted_ ? tab.name == *wanted_ : !tab.hidden);
    if (wanted) picked_ = tabs_.size();
    tabs_.push_back(std::move(tab));
    return wanted;
  }

  // After the last tab: the sheet to read, which is the first when every one is hidden, and why.
  std::optional<std::pair<std::size_t, SheetChoice>> choice() const {
    if (wanted_) {
      if (!picked_) return std::nullopt;
      return std::pair{*picked_, SheetChoice::named};
    }
    if (picked_) return std::pair{*picked_, SheetChoice::first_visible};
    if (tabs_.empty()) return std::nullopt;
    return std::pair{std::size_t{0}, SheetChoice::first_hidden};
  }

  const std::vector<SheetTab>& tabs() const { return tabs_; }
  bool too_many() const { return too_many_; }

 private:
  const std::optional<std::string>& wanted_;
  bool too_many_{};
  std::vector<SheetTab> tabs_{};
  std::optional<std::size_t> picked_{};
};

// What went wrong, if anything, reading an entry of the archive or its XML.
WorkbookFault fault_of(EntryResult result);
WorkbookFault fault_of(XmlResult result);

// Reads `entry` with `handler`; what went wrong, if anything.
WorkbookFault read_entry(const Entry& entry, XmlHandler& handler);
WorkbookFault read_part(const ZipArchive& archive, const std::string& name, XmlHandler& handler);
// A part that the workbook may lack, such as its shared strings or styles: nothing read then.
WorkbookFault read_optional_part(const ZipArchive& archive, const std::string& name,
                                 XmlHandler& handler);

// A sheet whose reading ended with `fault`, or with the fault its rows found.
Sheet sheet_of(const SheetRows& rows, WorkbookFault fault);

// The two kinds of workbook, as read_sheet_rows reads them.
Sheet read_ods(const ZipArchive& archive, const std::optional<std::string>& wanted,
               const RowSink& sink);
Sheet read_xlsx(const ZipArchive& archive, const std::optional<std::string>& wanted,
                const RowSink& sink);

}  // namespace quiz::formats::workbook_parts
