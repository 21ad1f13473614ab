/*
 * Joins each teacher's format to its --from words, its file endings, an optional content test and
 * its reader, in one table. A format is chosen by trying the content tests in table order, then
 * the name's ending; read_input then calls the reader of the chosen row with the sink. The text
 * readers share read_text, which decodes the bytes first. The workbook reader passes its sheet's
 * rows through a TableDrafts.
 */
#include "question_formats/formats.h"

#include <algorithm>
#include <array>

#include "question_formats/text/aiken.h"
#include "question_formats/text/csv.h"
#include "support/text.h"

namespace quiz::formats {
namespace {

// Any zip archive counts, whatever its ending, so a renamed .xlsx or .ods is still read as a
// workbook.
bool is_workbook(std::string_view, std::string_view bytes) { return is_zip_archive(bytes); }

// Excel's "Unicode text" is a .txt in UTF-16 with tabs between its cells.
bool is_unicode_text(std::string_view ending, std::string_view bytes) {
  return ending == ".txt" && is_utf16(byte_order_mark(bytes));
}

// A text format: the bytes decoded to UTF-8 (decode_text), then read by `reader`.
template <auto reader>
InputRead read_text(std::string_view bytes, const ReadOptions&, const DraftSink& sink) {
  const DecodedText text = decode_text(bytes);
  // The encoding found is recorded even when decoding is refused, and on a refusal the reader is
  // never called.
  InputRead read{.encoding = text.from};
  if (text.refusal != DecodeRefusal::none) {
    read.fault = text.refusal;
    return read;
  }
  reader(text.utf8, sink, read);
  return read;
}

void read_csv(std::string_view text, const DraftSink& sink, InputRead& read) {
  read.head = read_table(text, Delimiter::comma, sink);
}

void read_tsv(std::string_view text, const DraftSink& sink, InputRead& read) {
  read.head = read_table(text, Delimiter::tab, sink);
}

// Aiken is no table, so read.head stays empty.
void read_aiken_text(std::string_view text, const DraftSink& sink, InputRead&) {
  read_aiken(text, sink);
}

// A workbook's sheet, its rows made drafts as they are read.
InputRead read_workbook(std::string_view bytes, const ReadOptions& options, const DraftSink& sink) {
  TableDrafts drafts(sink);
  // Rows become drafts while the sheet is being read, so drafts can reach the sink before a fault
  // is found below.
  Sheet sheet =
      read_sheet_rows(bytes, options.sheet, [&](TableRow row) { drafts.take(std::move(row)); });
  InputRead read{.sheet_tabs = std::move(sheet.tabs)};
  if (sheet.fault == WorkbookFault::no_such_sheet) read.sheet_name = *options.sheet;
  // On a fault, finish is skipped, so rows still waiting for the header search give no drafts and
  // head stays empty.
  if (sheet.fault != WorkbookFault::none) {
    read.fault = sheet.fault;
    return read;
  }
  drafts.finish();
  read.head = drafts.head();
  read.sheet_name = std::move(sheet.name);
  read.sheet_choice = sheet.choice;
  read.unshown_formats = std::move(sheet.unshown_formats);
  return read;
}

// XML says its own encoding, which the XML reader reads.
InputRead read_moodle(std::string_view bytes, const ReadOptions&, const DraftSink& sink) {
  InputRead read;
  if (MoodleRefusal refusal = read_moodle_xml(bytes, sink); refusal.fault != MoodleFault::none)
    read.fault = std::move(refusal);
  return read;
}

constexpr std::string_view kCsvWords[] = {"csv"};
constexpr std::string_view kCsvEndings[] = {".csv"};
constexpr std::string_view kTsvWords[] = {"tsv"};
constexpr std::string_view kTsvEndings[] = {".tsv", ".tab"};
constexpr std::string_view kAikenWords[] = {"aiken"};
constexpr std::string_view kAikenEndings[] = {".txt"};
constexpr std::string_view kWorkbookWords[] = {"xlsx", "ods"};
constexpr std::string_view kWorkbookEndings[] = {".xlsx", ".ods"};
constexpr std::string_view kMoodleWords[] = {"moodle-xml"};
constexpr std::string_view kMoodleEndings[] = {".xml"};

// Claims are tried from top to bottom. A .txt is claimed as TSV only when byte_order_mark finds
// UTF-16; any other .txt falls through to its ending and is read as Aiken.
constexpr FormatRow kFormats[] = {
    {Format::workbook, kWorkbookWords, kWorkbookEndings, is_workbook, read_workbook},
    {Format::tsv, kTsvWords, kTsvEndings, is_unicode_text, read_text<read_tsv>},
    {Format::csv, kCsvWords, kCsvEndings, nullptr, read_text<read_csv>},
    {Format::aiken, kAikenWords, kAikenEndings, nullptr, read_text<read_aiken_text>},
    {Format::moodle_xml, kMoodleWords, kMoodleEndings, nullptr, read_moodle},
};

bool contains(std::span<const std::string_view> list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// The ending of `path` from its last dot, in lower case; empty without a dot.
std::string ending_of(std::string_view path) {
  // Without a dot, rfind gives npos, which min turns into size(), leaving an empty tail: "notes"
  // gives "" and "Quiz.CSV" gives ".csv".
  return ascii_lowered(path.substr(std::min(path.rfind('.'), path.size())));
}

// The format whose row claims `bytes` in a file whose name ends in `ending`, if any.
std::optional<Format> claimed_format(std::string_view ending, std::string_view bytes) {
  for (const FormatRow& row : kFormats) {
    // Rows with a null claim are skipped, so only a workbook or Unicode text can be found here.
    if (row.claims && row.claims(ending, bytes)) return row.format;
  }
  return std::nullopt;
}

}  // namespace

std::span<const FormatRow> format_table() { return kFormats; }

const FormatRow& row_of(Format format) {
  // Each Format value has a row in kFormats, and the result of find_if is dereferenced without a
  // check on that.
  return *std::find_if(std::begin(kFormats), std::end(kFormats),
                       [&](const FormatRow& row) { return row.format == format; });
}

std::optional<Format> format_of_word(std::string_view word) {
  for (const FormatRow& row : kFormats) {
    if (contains(row.words, word)) return row.format;
  }
  return std::nullopt;
}

std::optional<Format> format_of_name(std::string_view path) {
  const std::string ending = ending_of(path);
  for (const FormatRow& row : kFormats) {
    if (contains(row.endings, ending)) return row.format;
  }
  return std::nullopt;
}

std::optional<Format> format_of_input(std::string_view path, std::string_view bytes) {
  // A claim beats the name: a zip archive called quiz.csv is read as a workbook.
  if (const std::optional<Format> claimed = claimed_format(ending_of(path), bytes)) return claimed;
  return format_of_name(path);
}

// With an empty ending, is_unicode_text never holds, so only a zip archive is found.
std::optional<Format> format_of_content(std::string_view bytes) {
  // A claim that holds without an ending holds whatever the file is called.
  return claimed_format("", bytes);
}

ForeignFile foreign_file(std::string_view bytes) {
  if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return ForeignFile::old_workbook;
  if (bytes.starts_with("%PDF-")) return ForeignFile::pdf;
  // Neither signature matched; empty input ends here too.
  return ForeignFile::none;
}

InputRead read_input(Format format, std::string_view bytes, const ReadOptions& options,
                     const DraftSink& sink) {
  return row_of(format).read(bytes, options, sink);
}

}  // namespace quiz::formats
