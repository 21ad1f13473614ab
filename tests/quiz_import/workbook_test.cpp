/*
 * Tests read_first_sheet, which takes the bytes of an .xlsx or .ods workbook and returns a Sheet
 * with its fault, the first sheet's name, its rows (line, cell texts, draft problem) and any
 * number formats it could not show. Input comes from fixtures saved by a spreadsheet program and
 * from small workbooks built in memory by zip_of, ods_of and xlsx_of, so one test can aim at one
 * rule. The last test checks that damaged or oversized input sets a fault and yields no rows.
 */
#include "quiz_import/workbook.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <utility>
#include <vector>

#include "quiz_import/xml_reader.h"
#include "quiz_import/zip_archive.h"
#include "tests/temp_folder.h"

namespace quiz::import {
namespace {

using Cells = std::vector<std::string>;

// QUIZ_IMPORT_FIXTURES is a macro naming the directory the fixture files are read from.
std::string fixture(const std::string& name) {
  return testing::file_bytes(std::string(QUIZ_IMPORT_FIXTURES) + "/" + name);
}

// A zip archive of `entries` (name, content), made in memory.
std::string zip_of(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  // The extra reference keeps the buffer alive after zip_close frees the archive and its source;
  // zip_source_free below drops it.
  zip_source_keep(buffer);
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  for (const auto& [name, content] : entries) {
    // With freep 0 each entry reads straight from content without a copy, so the strings must live
    // until zip_close writes them.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  }
  // Nothing is written until zip_close, so the bytes are read back only after it.
  zip_close(archive);
  zip_source_open(buffer);
  zip_source_seek(buffer, 0, SEEK_END);
  // Seeking to the end and telling gives the archive's size, which sizes the string before it is
  // read from the start.
  std::string bytes(static_cast<std::size_t>(zip_source_tell(buffer)), '\0');
  zip_source_seek(buffer, 0, SEEK_SET);
  zip_source_read(buffer, bytes.data(), bytes.size());
  zip_source_close(buffer);
  zip_source_free(buffer);
  return bytes;
}

constexpr const char* kOdsType = "application/vnd.oasis.opendocument.spreadsheet";

// An .ods whose first table holds `rows` (the XML of its rows), and a second that is not read.
std::string ods_of(const std::string& rows) {
  // Each table element declares the table and text namespaces itself, and <d> wraps both tables so
  // the content has one root.
  const std::string table =
      "<table:table xmlns:table='urn:oasis:names:tc:opendocument:xmlns:"
      "table:1.0' xmlns:text='urn:oasis:names:tc:opendocument:xmlns:text:1.0'>";
  return zip_of({{"mimetype", kOdsType},
                 {"content.xml", "<d>" + table + rows + "</table:table>" + table +
                                     "<table:table-row><table:table-cell><text:p>second"
                                     "</text:p></table:table-cell></table:table-row>"
                                     "</table:table></d>"}});
}

// An .xlsx whose first sheet holds `sheet` (the XML of its rows), with shared `strings`, and
// `styles` (the content of xl/styles.xml) and `properties` (of workbook.xml) when given.
std::string xlsx_of(const std::string& sheet, const std::string& strings,
                    const std::string& styles = "", const std::string& properties = "") {
  // The sheet's target is relative to xl/ but the shared strings' target is absolute, so both
  // forms of path are resolved. The styles relation is listed only when styles are given, though
  // xl/st.xml is always written.
  const std::string rels =
      "<Relationships><Relationship Id='rId1' Target='worksheets/s.xml' Type='x/worksheet'/>"
      "<Relationship Id='rId2' Target='/xl/strings.xml' Type='x/sharedStrings'/>" +
      std::string(styles.empty() ? ""
                                 : "<Relationship Id='rId3' Target='st.xml' Type='x/styles'/>") +
      "</Relationships>";
  return zip_of(
      {{"xl/workbook.xml",
        "<workbook xmlns:r='urn:r'>" + properties +
            "<sheets><sheet name='a' sheetId='1' r:id='rId1'/></sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels", rels},
       {"xl/worksheets/s.xml", "<worksheet><sheetData>" + sheet + "</sheetData></worksheet>"},
       {"xl/strings.xml", "<sst>" + strings + "</sst>"},
       {"xl/st.xml", "<styleSheet>" + styles + "</styleSheet>"}});
}

TEST(ReadFirstSheet, ReadsWhatLibreOfficeSaved) {
  const Cells expected = {"0.1+0.2=?", "0.3", "6", "0.5", "three", "0.3", "a formula and numbers"};
  for (const char* name : {"workbook.xlsx", "workbook.ods"}) {
    SCOPED_TRACE(name);
    const Sheet sheet = read_first_sheet(fixture(name));
    ASSERT_EQ(sheet.fault, WorkbookFault::none);
    ASSERT_EQ(sheet.rows.size(), 2u);
    EXPECT_EQ(sheet.rows[0].cells[5], "答案");
    EXPECT_EQ(sheet.rows[1].line, 2);
    EXPECT_EQ(sheet.rows[1].cells, expected);
    EXPECT_EQ(sheet.name, "workbook");  // LibreOffice names the sheet after the CSV
  }
}

// Each number as LibreOffice shows it in the sheet it saved (its CSV export of the sheet gives
// the same text): percent, thousands, a date, decimals, a formula's value, scientific, a
// negative number in parentheses, a time on a 12-hour clock. The .ods keeps that text itself;
// the .xlsx only the number and its format.
TEST(ReadFirstSheet, NumbersAreShownInTheirCellsFormat) {
  for (const char* name : {"formats.xlsx", "formats.ods"}) {
    SCOPED_TRACE(name);
    const Sheet sheet = read_first_sheet(fixture(name));
    ASSERT_EQ(sheet.fault, WorkbookFault::none);
    ASSERT_EQ(sheet.rows.size(), 3u);
    EXPECT_EQ(sheet.name, "题库");
    EXPECT_EQ(sheet.rows[1].cells,
              (Cells{"1/8 = ?", "12.5%", "1,000", "2024-03-01", "12.50", "12.5%", "5"}));
    EXPECT_EQ(sheet.rows[2].cells, (Cells{"Which is a date?", "2024年3月1日", "1.23E+04", "(3.50)",
                                          "1:30 PM", "A", "dates"}));
    EXPECT_TRUE(sheet.unshown_formats.empty());
  }
}

// Styles are counted in <cellXfs> alone; a built-in format is found by its id; the 1904 date
// system moves every date; a format that cannot be shown leaves its number as General and is
// named once.
TEST(ReadFirstSheet, CellStylesAndTheDateSystemOfTheWorkbook) {
  // Traced by index into <cellXfs>: s=1 is built-in id 10, so 0.5 shows as "50.00%", and s=2 is
  // yyyy-mm-dd, where day 0 in the 1904 system is 1904-01-01. s=3 is the [DBNum1] format, left as
  // General "5" and "6"; s=4 is id 7, unshown, so "7.25". s=99 and no s are General. Counting
  // <cellStyleXfs> too would shift every index.
  const std::string styles =
      "<numFmts><numFmt numFmtId='164' formatCode='[DBNum1]0'/>"
      "<numFmt numFmtId='165' formatCode='yyyy-mm-dd'/></numFmts>"
      "<cellStyleXfs><xf numFmtId='165'/></cellStyleXfs>"
      "<cellXfs><xf numFmtId='0'/><xf numFmtId='10'/><xf numFmtId='165'/><xf numFmtId='164'/>"
      "<xf numFmtId='7'/></cellXfs>";
  const std::string cells =
      "<row><c s='1'><v>0.5</v></c><c s='2'><v>0</v></c><c s='3'><v>5</v></c>"
      "<c s='3'><v>6</v></c><c s='4'><v>7.25</v></c><c s='99'><v>8.5</v></c><c><v>9</v></c>"
      "</row>";
  const Sheet sheet = read_first_sheet(xlsx_of(cells, "", styles, "<workbookPr date1904='1'/>"));
  ASSERT_EQ(sheet.fault, WorkbookFault::none);
  ASSERT_EQ(sheet.rows.size(), 1u);
  EXPECT_EQ(sheet.rows[0].cells, (Cells{"50.00%", "1904-01-01", "5", "6", "7.25", "8.5", "9"}));
  // Each unshown format is named once, in the order first met, though id 164 styles two cells; id
  // 7 has no numFmt entry, so its code is empty.
  EXPECT_EQ(sheet.unshown_formats, (std::vector<UnshownFormat>{{164, "[DBNum1]0"}, {7, ""}}));
  EXPECT_EQ(sheet.name, "a");
}

TEST(ReadFirstSheet, CellsAreTheirShownText) {
  struct Row {
    const char* name;
    std::string workbook;
    int line;
    Cells cells;
    DraftProblem problem;
  };
  const std::string cell = "<table:table-cell><text:p>";
  const std::string end = "</text:p></table:table-cell>";
  const Row rows[] = {
      {"ods: empty rows and cells repeated, spaces, a comment left out",
       ods_of("<table:table-row table:number-rows-repeated='3'/><table:table-row>"
              "<table:table-cell table:number-columns-repeated='2'/>" +
              cell +
              "a<text:s text:c='2'/>b<office:annotation xmlns:office='o'><text:p>note</text:p>"
              "</office:annotation>" +
              end + "</table:table-row>"),
       4,
       {"", "", "a  b"},
       DraftProblem::none},
      {"ods: two paragraphs are a line break",
       ods_of("<table:table-row>" + cell + "a</text:p><text:p>b" + end + "</table:table-row>"),
       1,
       {"a\nb"},
       DraftProblem::line_break_in_cell},
      {"xlsx: shared, inline, number, boolean, a formula's text, in their columns",
       xlsx_of("<row r='7'><c r='B7' t='s'><v>1</v></c><c t='inlineStr'><is><r><t>in</t></r>"
               "<r><t>line</t></r></is></c><c r='E7'><f>1/3</f><v>0.33333333333333331</v></c>"
               "<c t='b'><v>1</v></c><c t='str'><f>A1</f><v>x</v></c></row>",
               "<si><t>zero</t></si><si><r><t>o</t></r><r><t>ne</t></r>"
               "<rPh><t>ワン</t></rPh></si>"),
       7,
       {"", "one", "inline", "", "0.333333333", "TRUE", "x"},
       DraftProblem::none},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Sheet sheet = read_first_sheet(row.workbook);
    ASSERT_EQ(sheet.fault, WorkbookFault::none);
    ASSERT_EQ(sheet.rows.size(), 1u);
    EXPECT_EQ(sheet.rows[0].line, row.line);
    EXPECT_EQ(sheet.rows[0].cells, row.cells);
    EXPECT_EQ(sheet.rows[0].problem, row.problem);
  }
}

TEST(ReadFirstSheet, HostileOrDamagedWorkbooksFailWhole) {
  struct Row {
    const char* name;
    std::string bytes;
    WorkbookFault fault;
  };
  // Inflates to one byte over kMaxEntryBytes.
  const std::string zeros(kMaxEntryBytes + 1, '0');
  std::string deep;
  // Gives kMaxXmlDepth + 1 nested elements, one level beyond the bound.
  for (int i = 0; i <= kMaxXmlDepth; ++i) deep += "<a>";
  // A zip signature with nothing after it is damaged, and a DOCTYPE is refused even for this
  // harmless entity. 1048576 rows of 16384 repeated cells exceed the bound. Shared string 5 of an
  // empty table and a workbook listing no sheet are damaged.
  const Row rows[] = {
      {"not a zip", "PK\x03\x04 but nothing more", WorkbookFault::damaged},
      {"a zip that is no workbook", zip_of({{"word/document.xml", "<w/>"}}),
       WorkbookFault::not_a_workbook},
      {"a part that inflates beyond the bound",
       zip_of({{"mimetype", kOdsType}, {"content.xml", zeros}}), WorkbookFault::too_large},
      {"a document type, which could declare entities",
       zip_of(
           {{"mimetype", kOdsType}, {"content.xml", "<!DOCTYPE d [<!ENTITY e 'x'>]><d>&e;</d>"}}),
       WorkbookFault::damaged},
      {"nesting too deep", zip_of({{"mimetype", kOdsType}, {"content.xml", deep}}),
       WorkbookFault::too_deep},
      {"cells repeated beyond the bound",
       ods_of("<table:table-row table:number-rows-repeated='1048576'><table:table-cell "
              "table:number-columns-repeated='16384'><text:p>x</text:p></table:table-cell>"
              "</table:table-row>"),
       WorkbookFault::too_large},
      {"a shared string that is not there", xlsx_of("<row><c t='s'><v>5</v></c></row>", ""),
       WorkbookFault::damaged},
      {"a sheet the workbook does not have",
       zip_of({{"xl/workbook.xml", "<workbook><sheets/></workbook>"},
               {"xl/_rels/workbook.xml.rels", "<Relationships/>"}}),
       WorkbookFault::damaged},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Sheet sheet = read_first_sheet(row.bytes);
    EXPECT_EQ(sheet.fault, row.fault);
    EXPECT_TRUE(sheet.rows.empty());
  }
}

}  // namespace
}  // namespace quiz::import
