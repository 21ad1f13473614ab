#pragma once
// The teachers' formats, in one table: a row per format with the words that name it on the
// command line (--from), the endings of its files, how its bytes are recognised whatever the
// name, and its reader. Every reader hands the drafts of its items to one sink as it reads them
// (draft.h), and says in one fault field why an input could not be read at all. Adding a format
// is a folder with its reader and a row here.
//
// The way of an item, from a teacher's file to a question file:
//   bytes → the format's row (format_of_input, or --from) → read_input → its reader (text/,
//   workbook/, moodle/; a text decoded to UTF-8 first) → a Draft for each item → the sink the
//   program gives, which makes the question file (quiz_import/run).

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "question_formats/drafts/draft.h"
#include "question_formats/moodle/moodle_xml.h"
#include "question_formats/workbook/workbook.h"
#include "support/text_decoding.h"

namespace quiz::formats {

enum class Format { csv, tsv, aiken, workbook, moodle_xml };

// Why an input could not be read at all, in the words of its format's reader: a text that is
// not text in any encoding read, a workbook, or a Moodle export.
using InputFault = std::variant<std::monostate, DecodeRefusal, WorkbookFault, MoodleRefusal>;

// What reading an input found besides its drafts.
struct InputRead {
  InputFault fault{};
  SourceEncoding encoding{SourceEncoding::utf8};  // of a CSV, TSV or Aiken text
  TableHead head{};                               // of a table: CSV, TSV or a workbook's sheet
  std::string sheet_name{};  // of a workbook: the sheet read, or the one asked for and missing
  SheetChoice sheet_choice{SheetChoice::first_visible};
  std::vector<SheetTab> sheet_tabs{};            // every sheet of the workbook
  std::vector<UnshownFormat> unshown_formats{};  // of a workbook: see Sheet

  bool refused() const { return !std::holds_alternative<std::monostate>(fault); }
};

// What a reader is given besides the bytes: the sheet of a workbook asked for by name.
struct ReadOptions {
  std::optional<std::string> sheet{};
};

struct FormatRow {
  Format format{};
  std::span<const std::string_view> words{};    // after --from
  std::span<const std::string_view> endings{};  // of a file's name, in lower case
  // True when `bytes`, in a file whose name ends in `ending` (lower case), are in this format
  // whatever their ending says; null for a format known by its ending alone.
  bool (*claims)(std::string_view ending, std::string_view bytes){};
  InputRead (*read)(std::string_view bytes, const ReadOptions& options, const DraftSink& sink){};
};

// Every format, the rows with a claim first in the order they are tried.
std::span<const FormatRow> format_table();

const FormatRow& row_of(Format format);

// The format a --from word names; nothing for another word.
std::optional<Format> format_of_word(std::string_view word);

// The format that the ending of `path` names (any letter case); nothing for another name.
std::optional<Format> format_of_name(std::string_view path);

// The format of an input named `path` that holds `bytes`: the format whose row claims the bytes
// (a zip archive is a workbook whatever its name; a .txt in UTF-16 is Excel's "Unicode text",
// which is TSV), else the one its ending names.
std::optional<Format> format_of_input(std::string_view path, std::string_view bytes);

// The format the bytes are in whatever the file's name or --from say (a workbook), if any.
std::optional<Format> format_of_content(std::string_view bytes);

// Files that quiz-import cannot read but recognises, to say how to save them instead.
enum class ForeignFile { none, old_workbook, pdf };

// An OLE compound file, which is an old .xls or a workbook saved with a password (encrypted, the
// .xlsx is an OLE file too); or a PDF.
ForeignFile foreign_file(std::string_view bytes);

// Reads `bytes` in `format`, handing each draft to `sink` as it is read. A fault may be found
// after drafts were handed on: a caller that must not act on a faulty input reads it once to
// learn its fault, then again to act on its drafts.
InputRead read_input(Format format, std::string_view bytes, const ReadOptions& options,
                     const DraftSink& sink);

}  // namespace quiz::formats
