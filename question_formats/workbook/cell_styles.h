#pragma once
// The number formats of an .xlsx's cell styles (xl/styles.xml), and a cell's number shown as
// its style formats it. A cell's attribute s is the index of its style among the <xf> of
// <cellXfs>; each style names a format by id: one of the workbook's own <numFmt>, or a built-in
// one (number_format.h). A cell without a style, or with one the workbook lacks, is General.

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "question_formats/readers/xml_reader.h"
#include "question_formats/workbook/number_formats/number_format.h"

namespace quiz::formats {

// A format whose cells were shown as General, since it could not be shown as the sheet shows it:
// its id, and its code, empty for a built-in id without one.
struct UnshownFormat {
  int id{};
  std::string code{};
  bool operator==(const UnshownFormat&) const = default;
};

// Reads xl/styles.xml.
class CellStyles final : public XmlHandler {
 public:
  void open(std::string_view name, const char** attributes, int line) override;
  void text(std::string_view) override {}
  void close(std::string_view name) override;

  // The format id of the style at `index`; 0 (General) for a style the workbook lacks.
  int format_id(std::string_view index) const;
  // The code of format `id`: the workbook's own, else the built-in one; empty when neither is.
  std::string code_of(int id) const;

 private:
  std::map<int, std::string> codes_{};
  std::vector<int> style_formats_{};
  bool in_cell_styles_{};
};

// Shows each number of a sheet as its cell's style formats it, and keeps the formats it could
// not show, each once.
class CellNumbers final {
 public:
  CellNumbers(const CellStyles& styles, DateSystem dates) : styles_(styles), dates_(dates) {}

  // `value`, a number as the sheet keeps it, in the style `style` (the cell's s).
  std::string shown(std::string_view value, std::string_view style);
  const std::vector<UnshownFormat>& unshown() const { return unshown_; }

 private:
  const CellStyles& styles_;
  DateSystem dates_;
  std::vector<UnshownFormat> unshown_{};
  std::set<int> unshown_ids_{};
};

}  // namespace quiz::formats
