// The reader of an OpenDocument spreadsheet (.ods): content.xml holds every table, each cell with
// the text the sheet shows; styles.xml and content.xml's automatic styles say which tables hide.

#include <functional>
#include <set>

#include "question_formats/workbook/sheet_reading.h"

namespace quiz::formats::workbook_parts {
namespace {

constexpr long long kMaxSpaces = 1024;  // one run of spaces in an .ods cell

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

Sheet read_ods_table(const ZipArchive& archive, HiddenTableStyles styles, TableChooser chooser,
                     const RowSink& sink) {
  SheetRows rows(sink);
  OdsContent content(rows, styles, std::move(chooser));
  Sheet read = sheet_of(rows, read_part(archive, "content.xml", content));
  read.name = content.sheet_name();
  return read;
}

}  // namespace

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

}  // namespace quiz::formats::workbook_parts
