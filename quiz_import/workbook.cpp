#include "quiz_import/workbook.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <optional>
#include <set>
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

// The table styles of an .ods that hide their tables (<style:table-properties
// table:display="false">), from its styles.xml and from the automatic styles of content.xml.
class HiddenTableStyles final {
 public:
  void open(std::string_view name, const char** attributes) {
    if (name == "style") {
      style_ = attribute(attributes, "family") == "table" ? attribute(attributes, "name") : "";
    } else if (name == "table-properties" && !style_.empty() &&
               attribute(attributes, "display") == "false") {
      hidden_.emplace(style_);
    }
  }
  bool hide(std::string_view style) const { return hidden_.contains(std::string(style)); }

 private:
  std::string style_{};
  std::set<std::string> hidden_{};
};

// An .ods styles.xml, for the table styles that hide their tables.
class OdsStyles final : public XmlHandler {
 public:
  explicit OdsStyles(HiddenTableStyles& styles) : styles_(styles) {}
  void open(std::string_view name, const char** attributes, int) override {
    styles_.open(name, attributes);
  }
  void text(std::string_view) override {}
  void close(std::string_view) override {}

 private:
  HiddenTableStyles& styles_;
};

// Whether a table of an .ods is the one to read, told each table's tab in order.
using TableChooser = std::function<bool(SheetTab)>;

// An .ods content.xml: the text of each cell of the table that `chooser` picks, paragraphs joined
// by line breaks, repeated rows and cells as many times as they repeat. A table inside a cell is
// passed over.
class OdsContent final : public XmlHandler {
 public:
  OdsContent(SheetRows& rows, HiddenTableStyles& styles, TableChooser chooser)
      : rows_(rows), styles_(styles), chooser_(std::move(chooser)) {}

  void open(std::string_view name, const char** attributes, int) override {
    if (!reading_) {
      if (name == "table" && ++table_depth_ == 1) start_table(attributes);
      if (!reading_ && table_depth_ == 0) styles_.open(name, attributes);
      return;
    }
    if (name == "table") ++table_depth_;
    if (skipping_.open(name == "annotation" || name == "table" || name == "frame")) return;
    if (name == "table-row") {
      row_repeat_ = repeat_count(attributes, "number-rows-repeated", kMaxSheetRows);
      rows_.start_row(std::nullopt);
      column_ = 0;
    } else if (name == "table-cell" || name == "covered-table-cell") {
      cell_repeat_ = repeat_count(attributes, "number-columns-repeated", kMaxColumns);
      cell_.clear();
      paragraphs_ = 0;
      unsaved_formula_ = has_attribute(attributes, "formula") && !has_value(attributes);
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
    if (reading_ && in_paragraph_ && !skipping_.active()) add(text);
  }

  const std::string& sheet_name() const { return sheet_name_; }

  void close(std::string_view name) override {
    if (name == "table" && --table_depth_ == 0) reading_ = false;
    if (!reading_ || skipping_.close()) return;
    if (name == "p" || name == "h") {
      in_paragraph_ = false;
    } else if ((name == "table-cell" || name == "covered-table-cell") && unsaved_formula_ &&
               paragraphs_ == 0) {
      rows_.put_formula_without_value(column_);
      column_ += static_cast<std::size_t>(cell_repeat_);
    } else if (name == "table-cell" || name == "covered-table-cell") {
      rows_.put(column_, cell_, cell_repeat_);
      column_ += static_cast<std::size_t>(cell_repeat_);
    } else if (name == "table-row") {
      rows_.end_row(row_repeat_);
    }
  }

 private:
  void start_table(const char** attributes) {
    SheetTab tab{std::string(attribute(attributes, "name")),
                 styles_.hide(attribute(attributes, "style-name"))};
    const std::string name = tab.name;
    if (!chooser_(std::move(tab))) return;
    reading_ = true;
    sheet_name_ = name;
  }

  // A cell's value beside its text: a formula with one had it saved.
  static bool has_value(const char** attributes) {
    for (std::string_view value :
         {"value", "date-value", "time-value", "boolean-value", "string-value"}) {
      if (has_attribute(attributes, value)) return true;
    }
    return false;
  }

  void add(std::string_view text) {
    if (cell_.size() + text.size() > kMaxSheetTextBytes)
      return rows_.fail(WorkbookFault::too_large);
    cell_.append(text);
  }

  SheetRows& rows_;
  HiddenTableStyles& styles_;
  TableChooser chooser_;
  bool reading_{};
  int table_depth_{};
  std::string sheet_name_{};
  Skipping skipping_{};
  int row_repeat_{1};
  int cell_repeat_{1};
  std::size_t column_{};
  std::string cell_{};
  int paragraphs_{};
  bool in_paragraph_{};
  bool unsaved_formula_{};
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
      formula_ = false;
      saved_ = false;
    } else if (name == "f") {
      formula_ = true;
    } else if (name == "v") {
      in_value_ = true;
      saved_ = true;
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
      if (formula_without_value()) {
        rows_.put_formula_without_value(column_);
      } else {
        rows_.put(column_, shown());
      }
      next_column_ = column_ + 1;
    } else if (name == "row") {
      rows_.end_row();
    }
  }

 private:
  // A formula with no <v>, or with an empty one where only a text may be empty, as openpyxl
  // writes every formula.
  bool formula_without_value() const {
    return formula_ && (!saved_ || (value_.empty() && type_ != "str"));
  }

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
  bool formula_{};  // the cell has a formula
  bool saved_{};    // and a <v>, which holds what it gave when the file was saved
};

// workbook.xml: each <sheet>'s tab and relationship id, in order, and the date system.
class WorkbookPart final : public XmlHandler {
 public:
  void open(std::string_view name, const char** attributes, int) override {
    if (name == "sheet") {
      const std::string_view state = attribute(attributes, "state");
      tabs.push_back(
          {std::string(attribute(attributes, "name")), state == "hidden" || state == "veryHidden"});
      ids.emplace_back(attribute(attributes, "id"));
    } else if (name == "workbookPr") {
      const std::string_view date1904 = attribute(attributes, "date1904");
      if (date1904 == "1" || date1904 == "true") dates = DateSystem::from_1904;
    }
  }
  void text(std::string_view) override {}
  void close(std::string_view) override {}
  std::vector<SheetTab> tabs{};
  std::vector<std::string> ids{};  // of each tab's part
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

// Reads `entry` with `handler`; what went wrong, if anything.
WorkbookFault read_entry(const Entry& entry, XmlHandler& handler) {
  if (entry.result != EntryResult::read) return fault_of(entry.result);
  return fault_of(read_xml(entry.bytes, handler).result);
}

WorkbookFault read_part(const ZipArchive& archive, const std::string& name, XmlHandler& handler) {
  return read_entry(archive.entry(name), handler);
}

Sheet sheet_of(const SheetRows& rows, WorkbookFault fault) {
  return {fault == WorkbookFault::none ? rows.fault() : fault};
}

// A part that the workbook may lack, such as its shared strings or styles: nothing read then.
WorkbookFault read_optional_part(const ZipArchive& archive, const std::string& name,
                                 XmlHandler& handler) {
  return name.empty() ? WorkbookFault::none : read_part(archive, name, handler);
}

// The sheet of content.xml that `chooser` picks, its tab hidden or not as `styles` say.
Sheet read_ods_table(const ZipArchive& archive, HiddenTableStyles styles, TableChooser chooser,
                     const RowSink& sink) {
  SheetRows rows(sink);
  OdsContent content(rows, styles, std::move(chooser));
  Sheet read = sheet_of(rows, read_part(archive, "content.xml", content));
  read.name = content.sheet_name();
  return read;
}

// Reads the table the picker chooses as the tables come. When every table is hidden, the first
// is known to be the one only at the end, and is read in a second pass.
Sheet read_ods(const ZipArchive& archive, const std::optional<std::string>& wanted,
               const RowSink& sink) {
  HiddenTableStyles styles;
  OdsStyles styles_part(styles);
  if (const Entry styles_xml = archive.entry("styles.xml");
      styles_xml.result != EntryResult::missing) {
    if (const WorkbookFault fault = read_entry(styles_xml, styles_part);
        fault != WorkbookFault::none)
      return {fault};
  }
  SheetPicker picker(wanted);
  Sheet read = read_ods_table(
      archive, styles, [&](SheetTab tab) { return picker.take(tab); }, sink);
  if (picker.too_many()) return {WorkbookFault::too_large};
  if (read.fault != WorkbookFault::none) return read;
  const auto choice = picker.choice();
  if (choice && choice->second == SheetChoice::first_hidden) {
    read = read_ods_table(
        archive, styles, [tables = 0](SheetTab) mutable { return tables++ == 0; }, sink);
  }
  read.tabs = picker.tabs();
  if (wanted && !choice) read.fault = WorkbookFault::no_such_sheet;
  if (choice) read.choice = choice->second;
  return read;
}

Sheet read_xlsx(const ZipArchive& archive, const std::optional<std::string>& wanted,
                const RowSink& sink) {
  WorkbookPart workbook;
  Relationships relationships;
  for (auto [part, handler] : {std::pair<const char*, XmlHandler*>{"xl/workbook.xml", &workbook},
                               {"xl/_rels/workbook.xml.rels", &relationships}}) {
    if (const WorkbookFault fault = read_part(archive, part, *handler);
        fault != WorkbookFault::none)
      return {fault};
  }
  SheetPicker picker(wanted);
  for (const SheetTab& tab : workbook.tabs) picker.take(tab);
  if (picker.too_many()) return {WorkbookFault::too_large};
  const auto choice = picker.choice();
  if (wanted && !choice) {
    Sheet none{WorkbookFault::no_such_sheet};
    none.tabs = picker.tabs();
    return none;
  }
  if (!choice) return {WorkbookFault::damaged};
  const auto sheet = relationships.targets.find(workbook.ids[choice->first]);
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
  SheetRows rows(sink);
  CellNumbers numbers(styles, workbook.dates);
  XlsxSheet handler(rows, strings, numbers);
  Sheet read = sheet_of(rows, read_part(archive, sheet->second, handler));
  read.name = workbook.tabs[choice->first].name;
  read.choice = choice->second;
  read.tabs = picker.tabs();
  if (read.fault == WorkbookFault::none) read.unshown_formats = numbers.unshown();
  return read;
}

}  // namespace

bool is_zip_archive(std::string_view bytes) { return bytes.starts_with("PK\x03\x04"); }

Sheet read_sheet_rows(std::string_view bytes, const std::optional<std::string>& wanted,
                      const RowSink& rows) {
  const ZipArchive archive(bytes);
  if (!archive.opened()) return {WorkbookFault::damaged};
  const Entry mimetype = archive.entry("mimetype");
  if (mimetype.bytes == "application/vnd.oasis.opendocument.spreadsheet")
    return read_ods(archive, wanted, rows);
  if (archive.entry("xl/workbook.xml").result != EntryResult::missing)
    return read_xlsx(archive, wanted, rows);
  return {WorkbookFault::not_a_workbook};
}

Sheet read_sheet(std::string_view bytes, const std::optional<std::string>& wanted) {
  std::vector<TableRow> rows;
  Sheet sheet =
      read_sheet_rows(bytes, wanted, [&](TableRow row) { rows.push_back(std::move(row)); });
  if (sheet.fault == WorkbookFault::none) sheet.rows = std::move(rows);
  return sheet;
}

}  // namespace quiz::import
