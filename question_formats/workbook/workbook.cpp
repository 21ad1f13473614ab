/*
 * Tells a workbook's kind from its zip archive and passes the archive to the .ods or the .xlsx
 * reader. read_sheet wraps read_sheet_rows: it collects each row into a vector and keeps the rows
 * only when no fault was found.
 */
#include "question_formats/workbook/workbook.h"

#include <utility>

#include "question_formats/readers/zip_archive.h"
#include "question_formats/workbook/sheet_reading.h"

namespace quiz::formats {

using workbook_parts::read_ods;
using workbook_parts::read_xlsx;

bool is_zip_archive(std::string_view bytes) { return bytes.starts_with("PK\x03\x04"); }

Sheet read_sheet_rows(std::string_view bytes, const std::optional<std::string>& wanted,
                      const RowSink& rows) {
  const ZipArchive archive(bytes);
  if (!archive.opened()) return {WorkbookFault::damaged};
  // A workbook is an .ods only when its mimetype entry holds exactly this text.
  const Entry mimetype = archive.entry("mimetype");
  if (mimetype.bytes == "application/vnd.oasis.opendocument.spreadsheet")
    return read_ods(archive, wanted, rows);
  // Any result but missing chooses the .xlsx reader, even for an entry that exists but cannot be
  // read.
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

}  // namespace quiz::formats
