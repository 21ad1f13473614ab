/*
 * Checks read_sheet against .xlsx and .ods workbooks, some read from saved fixture files and most
 * built in memory by zip_of, xlsx_of, ods_of, xlsx_of_sheets and ods_of_tables. Most tests are
 * tables of cases, each run under SCOPED_TRACE so that a failure names its case. Each case
 * compares the returned Sheet's fault, name, choice and tabs, and for each row its line, cells,
 * problem and formula_without_value. The hostile cases build inputs one step past kMaxEntryBytes,
 * kMaxXmlDepth and kMaxSheets, and expect the whole read to fail with no rows.
 */
#include "question_formats/workbook/workbook.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "question_formats/readers/xml_reader.h"
#include "question_formats/readers/zip_archive.h"
#include "tests/question_formats/workbook_archives.h"
#include "tests/temp_folder.h"

namespace quiz::formats {
namespace {

using Cells = std::vector<std::string>;

// Joins the folder named by the QUIZ_FORMAT_FIXTURES macro and `name` with a slash, and returns
// that file's bytes.
std::string fixture(const std::string& name) {
  return testing::file_bytes(std::string(QUIZ_FORMAT_FIXTURES) + "/" + name);
}

// Content of the mimetype entry. The hostile cases pair it with a bare content.xml, so that the
// bytes are read as an .ods.
constexpr const char* kOdsType = "application/vnd.oasis.opendocument.spreadsheet";

// An .ods whose first table holds `rows` (the XML of its rows), and a second that is not read.
std::string ods_of(const std::string& rows) {
  // The opening tag declares the table and text namespaces itself, because the <d> root declares
  // none. It is used for both tables, so each table stands on its own.
  const std::string table =
      "<table:table xmlns:table='urn:oasis:names:tc:opendocument:xmlns:"
      "table:1.0' xmlns:text='urn:oasis:names:tc:opendocument:xmlns:text:1.0'>";
  // The second table's only cell holds 'second'. A case that expects one row shows that only the
  // first table is read.
  return zip_of({{"mimetype", kOdsType},
                 {"content.xml", "<d>" + table + rows + "</table:table>" + table +
                                     "<table:table-row><table:table-cell><text:p>second"
                                     "</text:p></table:table-cell></table:table-row>"
                                     "</table:table></d>"}});
}

TEST(ReadFirstSheet, ReadsWhatLibreOfficeSaved) {
  const Cells expected = {"0.1+0.2=?", "0.3", "6", "0.5", "three", "0.3", "a formula and numbers"};
  for (const char* name : {"workbook.xlsx", "workbook.ods"}) {
    SCOPED_TRACE(name);
    const Sheet sheet = read_sheet(fixture(name));
    ASSERT_EQ(sheet.fault, WorkbookFault::none);
    ASSERT_EQ(sheet.rows.size(), 2u);
    // The header's sixth cell is non-ASCII, so UTF-8 must pass through both readers unchanged.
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
    const Sheet sheet = read_sheet(fixture(name));
    ASSERT_EQ(sheet.fault, WorkbookFault::none);
    ASSERT_EQ(sheet.rows.size(), 3u);
    // The sheet name is non-ASCII too, and must come back unchanged from either format.
    EXPECT_EQ(sheet.name, "题库");
    EXPECT_EQ(sheet.rows[1].cells,
              (Cells{"1/8 = ?", "12.5%", "1,000", "2024-03-01", "12.50", "12.5%", "5"}));
    EXPECT_EQ(sheet.rows[2].cells, (Cells{"Which is a date?", "2024年3月1日", "1.23E+04", "(3.50)",
                                          "1:30 PM", "A", "dates"}));
    // An empty list means the reader could render every format in these fixtures.
    EXPECT_TRUE(sheet.unshown_formats.empty());
  }
}

// Styles are counted in <cellXfs> alone; a built-in format is found by its id; the 1904 date
// system moves every date; a format that cannot be shown leaves its number as General and is
// named once.
TEST(ReadFirstSheet, CellStylesAndTheDateSystemOfTheWorkbook) {
  // cellStyleXfs holds an xf with id 165. If it were counted ahead of cellXfs, s='1' would land on
  // General and 0.5 would read '0.5', not '50.00%'.
  const std::string styles =
      "<numFmts><numFmt numFmtId='164' formatCode='[DBNum1]0'/>"
      "<numFmt numFmtId='165' formatCode='yyyy-mm-dd'/></numFmts>"
      "<cellStyleXfs><xf numFmtId='165'/></cellStyleXfs>"
      "<cellXfs><xf numFmtId='0'/><xf numFmtId='10'/><xf numFmtId='165'/><xf numFmtId='164'/>"
      "<xf numFmtId='7'/></cellXfs>";
  // Traced: s='1' is built-in id 10, so 0.5 shows '50.00%'. s='2' is id 165, so serial 0 shows the
  // base day of the 1904 system. s='3' is 164, which cannot be shown, so 5 and 6 stay General.
  // s='4' is id 7, which has no known code, so 7.25 stays General. s='99' lies past the five
  // cellXfs and, like the cell with no s, reads as General.
  const std::string cells =
      "<row><c s='1'><v>0.5</v></c><c s='2'><v>0</v></c><c s='3'><v>5</v></c>"
      "<c s='3'><v>6</v></c><c s='4'><v>7.25</v></c><c s='99'><v>8.5</v></c><c><v>9</v></c>"
      "</row>";
  const Sheet sheet = read_sheet(xlsx_of(cells, "", styles, "<workbookPr date1904='1'/>"));
  ASSERT_EQ(sheet.fault, WorkbookFault::none);
  ASSERT_EQ(sheet.rows.size(), 1u);
  EXPECT_EQ(sheet.rows[0].cells, (Cells{"50.00%", "1904-01-01", "5", "6", "7.25", "8.5", "9"}));
  // Each format is named once, in the order its first cell is met, even though 164 styles two
  // cells. Id 7 is named with an empty code because no formatCode defines it.
  EXPECT_EQ(sheet.unshown_formats, (std::vector<UnshownFormat>{{164, "[DBNum1]0"}, {7, ""}}));
  EXPECT_EQ(sheet.name, "a");
}

// Each case is one workbook with a single row to read, checked for its line, its cells from left
// to right and the DraftProblem it raises.
TEST(ReadFirstSheet, CellsAreTheirShownText) {
  struct Row {
    const char* name;
    std::string workbook;
    int line;
    Cells cells;
    DraftProblem problem;
  };
  // These wrap one paragraph of an .ods cell. The second case closes and reopens the paragraph
  // midway to make two paragraphs.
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
    const Sheet sheet = read_sheet(row.workbook);
    ASSERT_EQ(sheet.fault, WorkbookFault::none);
    ASSERT_EQ(sheet.rows.size(), 1u);
    EXPECT_EQ(sheet.rows[0].line, row.line);
    EXPECT_EQ(sheet.rows[0].cells, row.cells);
    EXPECT_EQ(sheet.rows[0].problem, row.problem);
  }
}

// A sheet of a workbook for the test: its name, how it is hidden ("" when it is not: an .xlsx's
// state, an .ods's table style), and one cell that holds its name, to tell which sheet was read.
struct TestSheet {
  std::string name;
  // Empty for a visible sheet. Otherwise it is written as the .xlsx state attribute, or used as
  // the .ods table:style-name, whose style then decides the hiding.
  std::string hidden_by;
};

// Builds an .xlsx with one worksheet part per sheet, linked as rId1, rId2 and so on, with no
// shared-strings or styles part. Each part holds one inline-string cell with the sheet's name, so
// the cells read show which sheet was chosen.
std::string xlsx_of_sheets(const std::vector<TestSheet>& sheets) {
  std::string list;
  std::string rels;
  std::vector<std::pair<std::string, std::string>> parts;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    const std::string id = "rId" + std::to_string(i + 1);
    const std::string part = "worksheets/s" + std::to_string(i + 1) + ".xml";
    // A visible sheet gets no state attribute at all, rather than an empty one.
    const std::string state =
        sheets[i].hidden_by.empty() ? "" : " state='" + sheets[i].hidden_by + "'";
    list += "<sheet name='" + sheets[i].name + "'" + state + " r:id='" + id + "'/>";
    rels += "<Relationship Id='" + id + "' Target='" + part + "' Type='x/worksheet'/>";
    parts.emplace_back("xl/" + part, "<worksheet><sheetData><row><c t='inlineStr'><is><t>" +
                                         sheets[i].name +
                                         "</t></is></c></row></sheetData>"
                                         "</worksheet>");
  }
  // The sheet elements carry no sheetId, so each reaches its part only through its r:id and the
  // matching Relationship.
  parts.emplace_back("xl/workbook.xml",
                     "<workbook xmlns:r='urn:r'><sheets>" + list + "</sheets></workbook>");
  parts.emplace_back("xl/_rels/workbook.xml.rels", "<Relationships>" + rels + "</Relationships>");
  return zip_of(parts);
}

// Declared on the root of both content.xml and styles.xml, so the style, table and text prefixes
// resolve in either part.
constexpr const char* kOdsNamespaces =
    " xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'"
    " xmlns:style='urn:oasis:names:tc:opendocument:xmlns:style:1.0'"
    " xmlns:table='urn:oasis:names:tc:opendocument:xmlns:table:1.0'"
    " xmlns:text='urn:oasis:names:tc:opendocument:xmlns:text:1.0'";

// A table style named `name` whose tables are shown or not.
std::string ods_table_style(const std::string& name, const char* display) {
  // A display of 'false' hides the tables of this style; 'true' leaves them shown.
  return "<style:style style:name='" + name + "' style:family='table'><style:table-properties " +
         "table:display='" + display + "'/></style:style>";
}

// An .ods of `sheets`, each hidden_by naming its table style, with `automatic_styles` in
// content.xml and, when given, `common_styles` in styles.xml. The first table's first cell holds
// a table of its own, which is no sheet.
std::string ods_of_tables(const std::vector<TestSheet>& sheets, const std::string& automatic_styles,
                          const std::string& common_styles = "") {
  std::string tables;
  for (const TestSheet& sheet : sheets) {
    // Only the first sheet, while `tables` is still empty, gets the nested table 'inner' after its
    // paragraph. Asking for 'inner' by name must then fail, and the first sheet's cells must still
    // read only its own name.
    const std::string inner =
        tables.empty() ? "<table:table table:name='inner'><table:table-row><table:table-cell>"
                         "<text:p>inner</text:p></table:table-cell></table:table-row>"
                         "</table:table>"
                       : "";
    tables += "<table:table table:name='" + sheet.name + "' table:style-name='" + sheet.hidden_by +
              "'><table:table-row><table:table-cell><text:p>" + sheet.name + "</text:p>" + inner +
              "</table:table-cell></table:table-row></table:table>";
  }
  // content.xml always takes the automatic styles. styles.xml is written only when common styles
  // are given, so the cases can place a hiding style in either part.
  std::vector<std::pair<std::string, std::string>> parts = {
      {"mimetype", kOdsType},
      {"content.xml", std::string("<office:document-content") + kOdsNamespaces +
                          "><office:automatic-styles>" + automatic_styles +
                          "</office:automatic-styles><office:body><office:spreadsheet>" + tables +
                          "</office:spreadsheet></office:body></office:document-content>"}};
  if (!common_styles.empty()) {
    parts.emplace_back("styles.xml", std::string("<office:document-styles") + kOdsNamespaces +
                                         "><office:styles>" + common_styles +
                                         "</office:styles></office:document-styles>");
  }
  return zip_of(parts);
}

// The sheet read is the first that is not hidden, or the one named, hidden or not; every sheet is
// listed, so that a name that is not there can be told what there is.
TEST(ReadSheet, ReadsTheSheetTheTeacherSeesOrTheOneNamed) {
  struct Row {
    const char* name;
    std::string workbook;
    std::optional<std::string> wanted;
    WorkbookFault fault;
    std::string read;  // the sheet read
    SheetChoice choice;
    std::vector<SheetTab> tabs;
  };
  // The visible sheets come third and fourth, so first_visible must pass over both the 'hidden'
  // and the 'veryHidden' state to reach 'bank'.
  const std::vector<TestSheet> xlsx_sheets = {
      {"old", "hidden"}, {"older", "veryHidden"}, {"bank", ""}, {"notes", ""}};
  // Tabs list every sheet in workbook order with whether it is hidden, whichever sheet is read.
  const std::vector<SheetTab> xlsx_tabs = {
      {"old", true}, {"older", true}, {"bank", false}, {"notes", false}};
  // ta1 hides and ta2 shows. Putting ta1 in content.xml in one case and in styles.xml in another
  // shows that both parts are searched.
  const std::string hide_ta1 = ods_table_style("ta1", "false");
  const std::string show_ta2 = ods_table_style("ta2", "true");
  const std::vector<TestSheet> ods_sheets = {{"old", "ta1"}, {"bank", "ta2"}};
  const std::vector<SheetTab> ods_tabs = {{"old", true}, {"bank", false}};
  // Traced: asking for 'Bank' fails with no_such_sheet because names compare with case. With every
  // sheet hidden, the first sheet is read and choice is first_hidden. Style co1 sets display to
  // false, but its family is table-column, so sheet b stays visible.
  const Row rows[] = {
      {"xlsx: hidden and very hidden sheets are passed over",
       xlsx_of_sheets(xlsx_sheets),
       {},
       WorkbookFault::none,
       "bank",
       SheetChoice::first_visible,
       xlsx_tabs},
      {"xlsx: a hidden sheet by its name", xlsx_of_sheets(xlsx_sheets), "older",
       WorkbookFault::none, "older", SheetChoice::named, xlsx_tabs},
      {"xlsx: a visible sheet after the first by its name", xlsx_of_sheets(xlsx_sheets), "notes",
       WorkbookFault::none, "notes", SheetChoice::named, xlsx_tabs},
      {"xlsx: every sheet hidden",
       xlsx_of_sheets({{"a", "hidden"}, {"b", "veryHidden"}}),
       {},
       WorkbookFault::none,
       "a",
       SheetChoice::first_hidden,
       {{"a", true}, {"b", true}}},
      {"xlsx: a name that is not there", xlsx_of_sheets(xlsx_sheets), "Bank",
       WorkbookFault::no_such_sheet, "", SheetChoice::first_visible, xlsx_tabs},
      {"ods: a table style in content.xml hides",
       ods_of_tables(ods_sheets, hide_ta1 + show_ta2),
       {},
       WorkbookFault::none,
       "bank",
       SheetChoice::first_visible,
       ods_tabs},
      {"ods: a table style in styles.xml hides",
       ods_of_tables(ods_sheets, show_ta2, hide_ta1),
       {},
       WorkbookFault::none,
       "bank",
       SheetChoice::first_visible,
       ods_tabs},
      {"ods: a style shown, or of another family, hides nothing",
       ods_of_tables({{"a", "ta2"}, {"b", "co1"}},
                     show_ta2 + "<style:style style:name='co1' style:family='table-column'>"
                                "<style:table-properties table:display='false'/></style:style>"),
       {},
       WorkbookFault::none,
       "a",
       SheetChoice::first_visible,
       {{"a", false}, {"b", false}}},
      {"ods: a hidden table by its name", ods_of_tables(ods_sheets, hide_ta1), "old",
       WorkbookFault::none, "old", SheetChoice::named, ods_tabs},
      {"ods: every table hidden",
       ods_of_tables({{"a", "ta1"}, {"b", "ta1"}}, hide_ta1),
       {},
       WorkbookFault::none,
       "a",
       SheetChoice::first_hidden,
       {{"a", true}, {"b", true}}},
      {"ods: a name that is not there", ods_of_tables(ods_sheets, hide_ta1), "inner",
       WorkbookFault::no_such_sheet, "", SheetChoice::first_visible, ods_tabs},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Sheet sheet = read_sheet(row.workbook, row.wanted);
    EXPECT_EQ(sheet.fault, row.fault);
    // Tabs are compared even on a fault, so a caller that asked for a missing name still gets the
    // list of sheets.
    EXPECT_EQ(sheet.tabs, row.tabs);
    // Name, choice and rows are compared only when the read succeeded.
    if (row.fault != WorkbookFault::none) continue;
    EXPECT_EQ(sheet.name, row.read);
    EXPECT_EQ(sheet.choice, row.choice);
    ASSERT_EQ(sheet.rows.size(), 1u);
    // Each generated sheet's one cell holds its own name, so this shows which sheet was read.
    EXPECT_EQ(sheet.rows[0].cells, Cells{row.read});
  }
}

// A formula whose value was never saved gives no text but marks its row with the leftmost such
// cell, so that the row is not taken for one with a cell less; one with a saved value, an empty
// text too, is read from that value.
TEST(ReadSheet, MarksFormulasWithoutASavedValue) {
  struct Row {
    const char* name;
    std::string workbook;
    Cells cells;
    // The 0-based column of the leftmost formula with no saved value, or nullopt when there is
    // none.
    std::optional<std::size_t> formula_without_value;
  };
  const std::string cell = "<table:table-cell><text:p>q</text:p></table:table-cell>";
  // Traced: in the first case D7 (column 3) comes before C7 (column 2) in the file, yet the mark
  // is 2, the leftmost; neither formula adds a cell, so the cells stay {'q'}. In the repeated .ods
  // case the formula gives two empty cells, at 1 and 2, and is marked at 1. An empty saved string,
  // whether t='str' with an empty <v> or office:string-value='', counts as a value.
  const Row rows[] = {
      {"xlsx: no <v>, and an empty <v> as openpyxl writes",
       xlsx_of("<row r='7'><c r='A7' t='inlineStr'><is><t>q</t></is></c><c r='D7'><f>A1</f>"
               "<v></v></c><c r='C7'><f t='shared' si='0'/></c></row>",
               ""),
       {"q"},
       2},
      {"xlsx: saved values, an empty text among them",
       xlsx_of("<row r='7'><c r='A7' t='str'><f>\"\"</f><v></v></c><c r='B7'><f>1+1</f><v>2</v>"
               "</c></row>",
               ""),
       {"", "2"},
       std::nullopt},
      {"xlsx: a row of nothing but such formulas is still a row",
       xlsx_of("<row r='7'><c r='E7'><f>A1</f></c></row>", ""),
       {},
       4},
      {"ods: a formula with neither value nor text, repeated",
       ods_of("<table:table-row>" + cell +
              "<table:table-cell table:formula='of:=[.A1]' xmlns:office='o' "
              "office:value-type='float' table:number-columns-repeated='2'/>" +
              cell + "</table:table-row>"),
       {"q", "", "", "q"},
       1},
      {"ods: saved values, an empty text among them",
       ods_of("<table:table-row xmlns:office='o'><table:table-cell "
              "table:formula='of:=&quot;&quot;' office:value-type='string' "
              "office:string-value=''/><table:table-cell table:formula='of:=1+1' "
              "office:value-type='float' office:value='2'><text:p>2</text:p></table:table-cell>"
              "</table:table-row>"),
       {"", "2"},
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Sheet sheet = read_sheet(row.workbook);
    ASSERT_EQ(sheet.fault, WorkbookFault::none);
    // Even the row that holds nothing but unsaved formulas must come back as one row.
    ASSERT_EQ(sheet.rows.size(), 1u);
    EXPECT_EQ(sheet.rows[0].cells, row.cells);
    EXPECT_EQ(sheet.rows[0].formula_without_value, row.formula_without_value);
  }
}

// Each input breaks one rule and must yield its fault with no rows at all, never part of a sheet.
TEST(ReadFirstSheet, HostileOrDamagedWorkbooksFailWhole) {
  struct Row {
    const char* name;
    std::string bytes;
    WorkbookFault fault;
  };
  // One byte past kMaxEntryBytes of a single repeated character, which deflates small but inflates
  // past the bound.
  const std::string zeros(kMaxEntryBytes + 1, '0');
  std::string deep;
  // kMaxXmlDepth + 1 openings, never closed. The expected fault is too_deep, not a well-formedness
  // failure.
  for (int i = 0; i <= kMaxXmlDepth; ++i) deep += "<a>";
  std::string sheet_list;
  std::string tables;
  // One sheet or table past kMaxSheets. In the .xlsx all share rId1 and the rels list is empty,
  // yet the fault expected is too_large, not damaged.
  for (std::size_t i = 0; i <= kMaxSheets; ++i) {
    sheet_list += "<sheet name='s' r:id='rId1'/>";
    tables += "<table:table/>";
  }
  // The repeated cell would expand to 1048576 × 16384 = 17,179,869,184 copies, so it must be
  // refused by its count rather than expanded. Shared index 5 with an empty <sst> is damaged, and
  // so is a workbook.xml that lists no sheets.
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
      {"more sheets than LibreOffice opens, in an .xlsx",
       zip_of({{"xl/workbook.xml",
                "<workbook xmlns:r='r'><sheets>" + sheet_list + "</sheets></workbook>"},
               {"xl/_rels/workbook.xml.rels", "<Relationships/>"}}),
       WorkbookFault::too_large},
      {"more sheets than LibreOffice opens, in an .ods",
       zip_of({{"mimetype", kOdsType}, {"content.xml", "<d xmlns:table='t'>" + tables + "</d>"}}),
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
    const Sheet sheet = read_sheet(row.bytes);
    EXPECT_EQ(sheet.fault, row.fault);
    EXPECT_TRUE(sheet.rows.empty());
  }
}

}  // namespace
}  // namespace quiz::formats
