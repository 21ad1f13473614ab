/*
 * Maps what went wrong with an archive entry or its XML to one workbook fault, and reads a named
 * part through an XML handler.
 */
#include "question_formats/workbook/sheet_reading.h"

namespace quiz::formats::workbook_parts {

// A missing entry and a damaged one both become damaged.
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

// XML that is not well formed and XML with a doctype both count as a damaged workbook.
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

WorkbookFault read_entry(const Entry& entry, XmlHandler& handler) {
  // The bytes are parsed only when the entry was read; otherwise the entry's own result decides
  // the fault.
  if (entry.result != EntryResult::read) return fault_of(entry.result);
  return fault_of(read_xml(entry.bytes, handler).result);
}

WorkbookFault read_part(const ZipArchive& archive, const std::string& name, XmlHandler& handler) {
  return read_entry(archive.entry(name), handler);
}

Sheet sheet_of(const SheetRows& rows, WorkbookFault fault) {
  // A fault from the archive or XML wins; only a cleanly read part lets the rows' own fault, such
  // as too_large, stand.
  return {fault == WorkbookFault::none ? rows.fault() : fault};
}

WorkbookFault read_optional_part(const ZipArchive& archive, const std::string& name,
                                 XmlHandler& handler) {
  // An empty name stands for an absent part: nothing is read and there is no fault.
  return name.empty() ? WorkbookFault::none : read_part(archive, name, handler);
}

}  // namespace quiz::formats::workbook_parts
