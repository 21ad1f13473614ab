/*
 * Checks the format table: choosing a Format from a file's path and first bytes, from its ending
 * alone, from its content alone and from a command-line word. It also checks recognising files of
 * other kinds, and that read_input hands each draft to the callback and reports a refusal in one
 * fault field.
 */
#include "question_formats/formats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quiz::formats {
namespace {

using namespace std::string_literals;

TEST(FormatTable, TellsTheFormatFromTheWordTheEndingAndTheBytes) {
  // The s suffix makes a std::string that keeps the embedded zero bytes; a plain literal would end
  // at the first one.
  const std::string utf16 = "\xFF\xFEq\0\t\0"s;
  struct Row {
    const char* name;
    std::string path;
    std::string bytes;
    std::optional<Format> format;
  } rows[] = {
      {"csv", "a.csv", "q,1", Format::csv},
      {"ending in any case", "A.CSV", "q,1", Format::csv},
      {"tsv", "a.tsv", "q", Format::tsv},
      {"tab", "a.tab", "q", Format::tsv},
      {"aiken", "a.txt", "q", Format::aiken},
      {"Excel's Unicode text", "a.TXT", utf16, Format::tsv},
      {"UTF-16 under another ending", "a.csv", utf16, Format::csv},
      {"xlsx", "a.xlsx", "PK\x03\x04", Format::workbook},
      {"ods", "a.ods", "PK\x03\x04", Format::workbook},
      {"a zip archive whatever its name", "a.csv", "PK\x03\x04", Format::workbook},
      {"moodle", "a.xml", "<quiz/>", Format::moodle_xml},
      {"unknown", "a.dat", "x", std::nullopt},
      {"no ending", "csv", "x", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(format_of_input(row.path, row.bytes), row.format);
  }
  EXPECT_EQ(format_of_content("PK\x03\x04"), Format::workbook);
  // The content alone names only a zip archive; the utf16 bytes choose tsv only together with a
  // .txt ending.
  EXPECT_EQ(format_of_content(utf16), std::nullopt);
}

TEST(FormatTable, KnowsTheEndingsAndTheForeignFiles) {
  EXPECT_EQ(format_of_name("a/题库.CSV"), Format::csv);
  EXPECT_EQ(format_of_name("x.tab"), Format::tsv);
  EXPECT_EQ(format_of_name("moodle.txt"), Format::aiken);
  // An ending on a directory does not count, only one on the last part of the path.
  EXPECT_EQ(format_of_name("x.csv/q"), std::nullopt);
  EXPECT_EQ(format_of_input("Unicode text.TXT", "\xFF\xFEQ\0"), Format::tsv);
  EXPECT_EQ(format_of_input("moodle.txt", "Q\n"), Format::aiken);
  EXPECT_EQ(format_of_name("题库.XLSX"), Format::workbook);
  EXPECT_EQ(format_of_name("export.xml"), Format::moodle_xml);
  EXPECT_EQ(format_of_input("saved as.csv", "PK\x03\x04\x14\0"), Format::workbook);
  EXPECT_EQ(foreign_file("PK\x03\x04\x14\0"), ForeignFile::none);
  EXPECT_EQ(foreign_file("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0"), ForeignFile::old_workbook);
  EXPECT_EQ(foreign_file("%PDF-1.7\n"), ForeignFile::pdf);
  // A line of comma-separated text is no foreign file, so only the two signatures tested here are
  // named.
  EXPECT_EQ(foreign_file("q,a,b,c,d,a\n"), ForeignFile::none);
}

TEST(FormatTable, NamesEachFormatOnTheCommandLine) {
  // Words match exactly: "CSV" in capitals is unknown, and xlsx and ods both mean the one workbook
  // format.
  const std::pair<const char*, std::optional<Format>> words[] = {
      {"csv", Format::csv},       {"tsv", Format::tsv},      {"aiken", Format::aiken},
      {"xlsx", Format::workbook}, {"ods", Format::workbook}, {"moodle-xml", Format::moodle_xml},
      {"gift", std::nullopt},     {"CSV", std::nullopt},
  };
  for (const auto& [word, format] : words) {
    SCOPED_TRACE(word);
    EXPECT_EQ(format_of_word(word), format);
  }
  // row_of must return the very row of the table for each format, which holds only if no format
  // appears in two rows.
  for (const FormatRow& row : format_table()) EXPECT_EQ(&row_of(row.format), &row);
}

TEST(FormatTable, RecognisesFilesItCannotReadButCanNameAdviceFor) {
  EXPECT_EQ(foreign_file("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest"), ForeignFile::old_workbook);
  EXPECT_EQ(foreign_file("%PDF-1.7"), ForeignFile::pdf);
  EXPECT_EQ(foreign_file("q,1,2,3,4,1"), ForeignFile::none);
}

// Every format hands its items to the sink one at a time and says in one field why it refused
// an input.
TEST(ReadInput, HandsOnDraftsAndSaysWhyAnInputIsRefused) {
  struct Row {
    const char* name;
    Format format;
    std::string bytes;
    std::size_t drafts;
    // InputFault is a variant whose first alternative means no fault, so {} in a row means the
    // input is read.
    InputFault fault;
  } rows[] = {
      {"csv", Format::csv, "题目,A,B,C,D,答案\nq,1,2,3,4,2\nr,1,2,3,4,3\n", 2, {}},
      {"tsv", Format::tsv, "q\t1\t2\t3\t4\t2\n", 1, {}},
      {"aiken", Format::aiken, "q\nA. 1\nB. 2\nC. 3\nD. 4\nANSWER: B\n", 1, {}},
      {"not text", Format::csv, "q\0,1"s, 0, DecodeRefusal::zero_bytes},
      {"not a workbook", Format::workbook, "PK\x03\x04", 0, WorkbookFault::damaged},
      {"not a quiz", Format::moodle_xml, "<other/>", 0, MoodleRefusal{MoodleFault::not_a_quiz}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::size_t drafts = 0;
    const InputRead read = read_input(row.format, row.bytes, {}, [&](const Draft&) { ++drafts; });
    EXPECT_EQ(drafts, row.drafts);
    // Only which alternative the fault holds is compared, not the value inside it.
    EXPECT_EQ(read.fault.index(), row.fault.index());
    // refused() must agree with the fault: true exactly when it holds an alternative other than
    // the first.
    EXPECT_EQ(read.refused(), row.fault.index() != 0);
  }
}

}  // namespace
}  // namespace quiz::formats
