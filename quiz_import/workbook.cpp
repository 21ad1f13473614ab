#include "quiz_import/workbook.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <string>

#include "quiz_import/cell_styles.h"
#include "quiz_import/xml_reader.h"
#include "quiz_import/zip_archive.h"

namespace quiz::import {
namespace {

constexpr int kMaxColumns = 16384;      // XFD, the last column of a sheet
constexpr long long kMaxSpaces = 1024;  // one run of spaces in an .ods cell

std::optional<long long> number_in(std::string_view text) {
  long long value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// An attribute that repeats a row or a cell: 1 when absent, at least 1 and at most `most`.
int repeat_count(const char** attributes, std::string_view name, int most) {
  return static_cast<int>(std::clamp(number_in(attribute(attributes, name)).value_or(1), 1LL,
                                     static_cast<long long>(most)));
}

// Collects the rows that hold text, within the bounds of workbook.h.
class SheetRows final {
 public:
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

  // Ends the row, which stands for `repeat` rows alike.
  void end_row(int repeat = 1) {
    next_line_ = std::min(row_.line + repeat, kMaxSheetRows + 1);
    if (row_.cells.empty() || fault_ != WorkbookFault::none) return;
    if (row_.line + repeat - 1 > kMaxSheetRows) return fail(WorkbookFault::too_large);
    const bool line_break = std::any_of(row_.cells.begin(), row_.cells.end(), [](const auto& c) {
      return c.find_first_of("\r\n") != std::string::npos;
    });
    if (line_break) row_.problem = DraftProblem::line_break_in_cell;
    for (int copy = 0; copy < repeat; ++copy) {
      if (copy > 0 && !take(row_.cells.size(), text_bytes_of(row_))) return;
      rows_.push_back(row_);
      ++row_.line;
    }
  }

  void fail(WorkbookFault fault) {
    if (fault_ == WorkbookFault::none) fault_ = fault;
  }
  WorkbookFault fault() const { return fault_; }
  std::vector<TableRow> take_rows() { return std::move(rows_); }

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

  std::vector<TableRow> rows_{};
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

// An .ods content.xml: the text of each cell of its first table, paragraphs joined by line
// breaks, repeated rows and cells as many times as they repeat.
class OdsContent final : public XmlHandler {
 public:
  explicit OdsContent(SheetRows& rows) : rows_(rows) {}

  void open(std::string_view name, const char** attributes, int) override {
    if (state_ != State::in_table) {
      if (state_ == State::before_table && name == "table") {
        state_ = State::in_table;
        sheet_name_ = attribute(attributes, "name");
      }
      return;
    }
    if (skipping_.open(name == "annotation" || name == "table" || name == "frame")) return;
    if (name == "table-row") {
      row_repeat_ = repeat_count(attributes, "number-rows-repeated", kMaxSheetRows);
      rows_.start_row(std::nullopt);
      column_ = 0;
    } else if (name == "table-cell" || name == "covered-table-cell") {
      cell_repeat_ = repeat_count(attributes, "number-columns-repeated", kMaxColumns);
      cell_.clear();
      paragraphs_ = 0;
    } else if (name == "p" || name == "h") {
      if (paragraphs_++ > 0) add("\n");
      in_paragraph_ = true;
    } else if (name == "s" && in_paragraph_) {
      const auto count = number_in(attribute(attributes, "c")).value_or(1);
      add(std::string(static_cast<std::size_t>(std::clamp(count, 1LL, kMaxSpaces)), ' '));
    } else if (name == "tab" && in_paragraph_) {
      add("\t");
    } else if (name == "line-break" && in_paragraph_) {
      add("\n");
    }
  }

  void text(std::string_view text) override {
    if (state_ == State::in_table && in_paragraph_ && !skipping_.active()) add(text);
  }

  const std::string& sheet_name() const { return sheet_name_; }

  void close(std::string_view name) override {
    if (state_ != State::in_table || skipping_.close()) return;
    if (name == "table") {
      state_ = State::after_table;
    } else if (name == "p" || name == "h") {
      in_paragraph_ = false;
    } else if (name == "table-cell" || name == "covered-table-cell") {
      rows_.put(column_, cell_, cell_repeat_);
      column_ += static_cast<std::size_t>(cell_repeat_);
    } else if (name == "table-row") {
      rows_.end_row(row_repeat_);
    }
  }

 private:
  enum class State { before_table, in_table, after_table };

  void add(std::string_view text) {
    if (cell_.size() + text.size() > kMaxSheetTextBytes)
      return rows_.fail(WorkbookFault::too_large);
    cell_.append(text);
  }

  SheetRows& rows_;
  State state_{State::before_table};
  std::string sheet_name_{};
  Skipping skipping_{};
  int row_repeat_{1};
  int cell_repeat_{1};
  std::size_t column_{};
  std::string cell_{};
  int paragraphs_{};
  bool in_paragraph_{};
};

// The text of every <t> in the elements named `item` (an .xlsx's shared strings, one per <si>),
// or in an inline string, leaving out phonetic runs (<rPh>).
class RichText final {
 public:
  void open(std::string_view name) {
    if (skipping_.open(name == "rPh")) return;
    if (name == "t") in_text_ = true;
  }
  void text(std::string_view text, std::string& into) const {
    if (in_text_ && !skipping_.active()) into.append(text);
  }
  void close(std::string_view name) {
    if (!skipping_.close() && name == "t") in_text_ = false;
  }

 private:
  Skipping skipping_{};
  bool in_text_{};
};

class SharedStrings final : public XmlHandler {
 public:
  void open(std::string_view name, const char**, int) override {
    if (name == "si") strings_.emplace_back();
    rich_.open(name);
  }
  void text(std::string_view text) override {
    if (!strings_.empty()) rich_.text(text, strings_.back());
  }
  void close(std::string_view name) override { rich_.close(name); }
  std::vector<std::string> take() { return std::move(strings_); }

 private:
  std::vector<std::string> strings_{};
  RichText rich_{};
};

// "C12" → 2: the column of a cell reference, from 0; nothing for another text.
std::optional<std::size_t> column_of(std::string_view reference) {
  std::size_t column = 0;
  std::size_t letters = 0;
  for (; letters < reference.size() && reference[letters] >= 'A' && reference[letters] <= 'Z';
       ++letters) {
    column = column * 26 + static_cast<std::size_t>(reference[letters] - 'A' + 1);
    if (column > static_cast<std::size_t>(kMaxColumns)) return std::nullopt;
  }
  if (letters == 0) return std::nullopt;
  return column - 1;
}

// An .xlsx worksheet: each cell's value as text, shared strings looked up, numbers formatted.
class XlsxSheet final : public XmlHandler {
 public:
  XlsxSheet(SheetRows& rows, const std::vector<std::string>& strings, CellNumbers& numbers)
      : rows_(rows), strings_(strings), numbers_(numbers) {}

  void open(std::string_view name, const char** attributes, int) override {
    if (name == "row") {
      const auto line = number_in(attribute(attributes, "r"));
      rows_.start_row(line ? std::optional(static_cast<int>(
                                 std::clamp(*line, 1LL, static_cast<long long>(kMaxSheetRows) + 1)))
                           : std::nullopt);
      next_column_ = 0;
    } else if (name == "c") {
      column_ = column_of(attribute(attributes, "r")).value_or(next_column_);
      type_ = attribute(attributes, "t");
      style_ = attribute(attributes, "s");
      value_.clear();
    } else if (name == "v") {
      in_value_ = true;
    }
    rich_.open(name);
  }

  void text(std::string_view text) override {
    if (in_value_) value_.append(text);
    rich_.text(text, value_);
  }

  void close(std::string_view name) override {
    rich_.close(name);
    if (name == "v") {
      in_value_ = false;
    } else if (name == "c") {
      rows_.put(column_, shown());
      next_column_ = column_ + 1;
    } else if (name == "row") {
      rows_.end_row();
    }
  }

 private:
  std::string shown() {
    if (type_ == "s") {
      const auto index = number_in(value_);
      if (!index || *index < 0 || static_cast<std::size_t>(*index) >= strings_.size()) {
        rows_.fail(WorkbookFault::damaged);
        return {};
      }
      return strings_[static_cast<std::size_t>(*index)];
    }
    if (type_ == "b") return value_ == "1" ? "TRUE" : "FALSE";
    if (type_.empty() || type_ == "n") return numbers_.shown(value_, style_);
    return value_;  // str (a formula's text), inlineStr, e (an error such as #DIV/0!)
  }

  SheetRows& rows_;
  const std::vector<std::string>& strings_;
  CellNumbers& numbers_;
  RichText rich_{};
  std::size_t column_{};
  std::size_t next_column_{};
  std::string type_{};
  std::string style_{};
  std::string value_{};
  bool in_value_{};
};

// workbook.xml: the first <sheet>'s relationship id and name, and the date system.
class WorkbookPart final : public XmlHandler {
 public:
  void open(std::string_view name, const char** attributes, int) override {
    if (name == "sheet" && id.empty()) {
      id = attribute(attributes, "id");
      sheet_name = attribute(attributes, "name");
    } else if (name == "workbookPr") {
      const std::string_view date1904 = attribute(attributes, "date1904");
      if (date1904 == "1" || date1904 == "true") dates = DateSystem::from_1904;
    }
  }
  void text(std::string_view) override {}
  void close(std::string_view) override {}
  std::string id{};
  std::string sheet_name{};
  DateSystem dates{DateSystem::from_1900};
};

// workbook.xml.rels: the part each relationship id names, and the shared strings' part.
class Relationships final : public XmlHandler {
 public:
  void open(std::string_view name, const char** attributes, int) override {
    if (name != "Relationship") return;
    const std::string part = part_named(attribute(attributes, "Target"));
    targets[std::string(attribute(attributes, "Id"))] = part;
    const std::string_view type = attribute(attributes, "Type");
    if (type.ends_with("/sharedStrings")) shared_strings = part;
    if (type.ends_with("/styles")) styles = part;
  }
  void text(std::string_view) override {}
  void close(std::string_view) override {}
  std::map<std::string, std::string> targets{};
  std::string shared_strings{};
  std::string styles{};

 private:
  // A target is relative to xl/, where workbook.xml is, or from the archive's root.
  static std::string part_named(std::string_view target) {
    if (target.starts_with('/')) return std::string(target.substr(1));
    return "xl/" + std::string(target);
  }
};

WorkbookFault fault_of(EntryResult result) {
  switch (result) {
    case EntryResult::read:
      return WorkbookFault::none;
    case EntryResult::too_large:
      return WorkbookFault::too_large;
    case EntryResult::encrypted:
      return WorkbookFault::encrypted;
    case EntryResult::missing:
    case EntryResult::damaged:
      break;
  }
  return WorkbookFault::damaged;
}

WorkbookFault fault_of(XmlResult result) {
  switch (result) {
    case XmlResult::read:
      return WorkbookFault::none;
    case XmlResult::too_deep:
      return WorkbookFault::too_deep;
    case XmlResult::not_well_formed:
    case XmlResult::has_doctype:
      break;
  }
  return WorkbookFault::damaged;
}

// Reads the part `name` of `archive` with `handler`; what went wrong, if anything.
WorkbookFault read_part(const ZipArchive& archive, const std::string& name, XmlHandler& handler) {
  const Entry entry = archive.entry(name);
  if (entry.result != EntryResult::read) return fault_of(entry.result);
  return fault_of(read_xml(entry.bytes, handler).result);
}

Sheet sheet_of(SheetRows& rows, WorkbookFault fault) {
  if (fault == WorkbookFault::none) fault = rows.fault();
  if (fault != WorkbookFault::none) return {fault};
  return {WorkbookFault::none, rows.take_rows()};
}

Sheet read_ods(const ZipArchive& archive) {
  SheetRows rows;
  OdsContent content(rows);
  Sheet read = sheet_of(rows, read_part(archive, "content.xml", content));
  read.name = content.sheet_name();
  return read;
}

// A part that the workbook may lack, such as its shared strings or styles: nothing read then.
WorkbookFault read_optional_part(const ZipArchive& archive, const std::string& name,
                                 XmlHandler& handler) {
  return name.empty() ? WorkbookFault::none : read_part(archive, name, handler);
}

Sheet read_xlsx(const ZipArchive& archive) {
  WorkbookPart workbook;
  Relationships relationships;
  for (auto [part, handler] : {std::pair<const char*, XmlHandler*>{"xl/workbook.xml", &workbook},
                               {"xl/_rels/workbook.xml.rels", &relationships}}) {
    if (const WorkbookFault fault = read_part(archive, part, *handler);
        fault != WorkbookFault::none)
      return {fault};
  }
  const auto sheet = relationships.targets.find(workbook.id);
  if (sheet == relationships.targets.end()) return {WorkbookFault::damaged};
  SharedStrings shared;
  CellStyles styles;
  for (auto [part, handler] :
       {std::pair<const std::string&, XmlHandler*>{relationships.shared_strings, &shared},
        {relationships.styles, &styles}}) {
    if (const WorkbookFault fault = read_optional_part(archive, part, *handler);
        fault != WorkbookFault::none)
      return {fault};
  }
  const std::vector<std::string> strings = shared.take();
  SheetRows rows;
  CellNumbers numbers(styles, workbook.dates);
  XlsxSheet handler(rows, strings, numbers);
  Sheet read = sheet_of(rows, read_part(archive, sheet->second, handler));
  read.name = workbook.sheet_name;
  if (read.fault == WorkbookFault::none) read.unshown_formats = numbers.unshown();
  return read;
}

}  // namespace

bool is_zip_archive(std::string_view bytes) { return bytes.starts_with("PK\x03\x04"); }

Sheet read_first_sheet(std::string_view bytes) {
  const ZipArchive archive(bytes);
  if (!archive.opened()) return {WorkbookFault::damaged};
  const Entry mimetype = archive.entry("mimetype");
  if (mimetype.bytes == "application/vnd.oasis.opendocument.spreadsheet") return read_ods(archive);
  if (archive.entry("xl/workbook.xml").result != EntryResult::missing) return read_xlsx(archive);
  return {WorkbookFault::not_a_workbook};
}

}  // namespace quiz::import
