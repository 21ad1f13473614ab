#pragma once
// One sheet of a workbook, an .xlsx (Office Open XML) or an .ods (OpenDocument), read from its
// zip archive as rows of cells for TableDrafts (table_rows.h): the sheet asked for by name, or else
// the first one the teacher sees, whose tab is not hidden. Each cell is its text as the sheet
// shows it: an .ods keeps that text beside every value; an .xlsx keeps the value (for a formula,
// the value it had when last saved) and its cell's style, so that a number is shown as its
// style's number format shows it (number_format.h), or as General shows it in a cell of the usual
// width (1.23457E+17). A formula whose value was never saved (some generators write none) has no
// text to show: its row records the cell instead. A row's line is its row number in the sheet.
//
// A workbook is untrusted: each part is read only up to kMaxEntryBytes, the workbook's sheets are
// listed only up to kMaxSheets, and the sheet is read only up to kMaxSheetCells cells (empty ones
// between cells with text included) and kMaxSheetTextBytes of text, so that a small file cannot
// make the reading take more than a bounded amount of memory.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "question_formats/drafts/table_rows.h"
#include "question_formats/workbook/cell_styles.h"

namespace quiz::formats {

constexpr std::size_t kMaxSheetCells = std::size_t{1} << 22;
constexpr std::size_t kMaxSheetTextBytes = std::size_t{1} << 27;
constexpr int kMaxSheetRows = 1 << 20;
constexpr std::size_t kMaxSheets = 10000;  // as many as LibreOffice opens

enum class WorkbookFault {
  none,
  not_a_workbook,  // a zip archive, but neither an .xlsx nor an .ods
  damaged,         // the archive or a part of it cannot be read
  too_large,       // a part or the sheet is beyond the bounds above
  no_such_sheet,   // no sheet has the name asked for
  too_deep,        // a part's XML is nested deeper than kMaxXmlDepth
  encrypted,       // a part is encrypted: the zip archive was saved with a password
};

// A sheet as its tab shows it.
struct SheetTab {
  std::string name{};
  bool hidden{};  // .xlsx: state "hidden" or "veryHidden"; .ods: a table style with display false
  bool operator==(const SheetTab&) const = default;
};

// Why the sheet that was read was chosen.
enum class SheetChoice {
  first_visible,  // the first sheet whose tab is not hidden
  named,          // the sheet asked for by name, hidden or not
  first_hidden,   // every sheet is hidden, so the first of them
};

struct Sheet {
  WorkbookFault fault{WorkbookFault::none};
  std::vector<TableRow> rows{};
  std::string name{};  // as the sheet's tab shows it
  SheetChoice choice{SheetChoice::first_visible};
  std::vector<SheetTab> tabs{};  // every sheet of the workbook, in order
  // The number formats of an .xlsx that could not be shown as the sheet shows them: their
  // cells hold the number as General shows it.
  std::vector<UnshownFormat> unshown_formats{};
};

// True for the bytes of a zip archive, which is what both kinds of workbook are.
bool is_zip_archive(std::string_view bytes);

// Reads the sheet named `wanted`, or without a name the first sheet that is not hidden, or the
// first of all when every one is hidden.
Sheet read_sheet(std::string_view bytes, const std::optional<std::string>& wanted = std::nullopt);

// Takes each row of a sheet as it is read.
using RowSink = std::function<void(TableRow)>;

// As read_sheet, but each row goes to `rows` as soon as it ends, and the sheet's `rows` stay
// empty, so that no row is kept. A fault may be found after rows were given: a reader that must
// not act on a faulty sheet reads it once to learn its fault, then again to act on its rows.
Sheet read_sheet_rows(std::string_view bytes, const std::optional<std::string>& wanted,
                      const RowSink& rows);

}  // namespace quiz::formats
