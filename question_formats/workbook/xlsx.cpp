// The reader of an Office Open XML workbook (.xlsx): xl/workbook.xml names the sheets, its
// relationships their parts, and a sheet's cells hold values that shared strings and cell styles
// turn into the texts the sheet shows.

#include <map>

#include "question_formats/workbook/cell_styles.h"
#include "question_formats/workbook/sheet_reading.h"

namespace quiz::formats::workbook_parts {
namespace {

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

}  // namespace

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

}  // namespace quiz::formats::workbook_parts
