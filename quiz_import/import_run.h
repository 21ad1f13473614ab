#pragma once
// One run of quiz-import: the command line, and the import itself from the input's bytes to the
// files in the folder, as data for the printing layer (import_console.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "question_bank/file_services.h"
#include "question_files/file_writer.h"
#include "question_files/safe_write.h"
#include "quiz_import/moodle_xml.h"
#include "quiz_import/questions.h"
#include "quiz_import/workbook.h"
#include "support/text_decoding.h"

namespace quiz::import {

using question_files::FileWriter;
using question_files::Overwrite;

enum class Format { csv, tsv, aiken, workbook, moodle_xml };
enum class Action { import, show_help, show_version, usage_error };
enum class Mode { write, dry_run };

struct Arguments {
  Action action{Action::import};
  std::optional<Format> format{};       // --from; otherwise from the input's name
  std::optional<std::string> folder{};  // --into; otherwise the question folder beside the quiz
  std::optional<std::string> sheet{};   // --sheet; otherwise a workbook's first visible sheet
  Mode mode{Mode::write};
  Overwrite overwrite{Overwrite::no};
  std::string input{};
  std::string bad_argument{};  // for usage_error
};

Arguments parse_arguments(const std::vector<std::string>& arguments);

// .csv is CSV, .tsv and .tab are TSV, .txt is Aiken, .xlsx and .ods are workbooks, .xml is Moodle
// XML (any letter case); nothing for another name.
std::optional<Format> format_of_name(std::string_view path);

// The format of an input named `path` that holds `bytes`: as format_of_name says, except that a
// .txt in UTF-16 is Excel's "Unicode text", which is TSV, and a zip archive is a workbook
// whatever its name.
std::optional<Format> format_of_input(std::string_view path, std::string_view bytes);

// Files that quiz-import cannot read but recognises, to say how to save them instead.
enum class ForeignFile { none, old_workbook, pdf };

// An OLE compound file, which is an old .xls or a workbook saved with a password (encrypted, the
// .xlsx is an OLE file too); or a PDF.
ForeignFile foreign_file(std::string_view bytes);

struct Written {
  int line{};
  std::string path{};
  NameChanges name_changes{};  // what its name changed so that Windows takes it
};

// Why the import stopped before its end: a name in the folder that could not be looked at, or a
// write that failed. Questions after `line` were not imported.
struct Stop {
  int line{};
  std::string path{};
  ReadResult read{ReadResult::complete};  // when not complete, looking at `path` failed so
  question_files::WriteResult write{};
};

// How many outcomes of each kind the import has had so far, those that the lists of the report
// no longer hold included (see ImportWatcher::outcomes).
struct Tally {
  std::size_t written{};
  std::size_t renamed{};  // of the written: named otherwise than their question (NameChanges)
  std::size_t skipped{};
  std::size_t faults{};  // of the skipped: for a fault, not because they are there already
};

struct ImportReport {
  DecodeRefusal refusal{DecodeRefusal::none};         // the input could not be read as text
  WorkbookFault workbook_fault{WorkbookFault::none};  // or as a workbook
  MoodleFault moodle_fault{MoodleFault::none};        // or as Moodle XML
  int fault_line{};                                   // for MoodleFault::not_well_formed
  std::string fault_encoding{};                       // for MoodleFault::unsupported_encoding
  Format format{Format::csv};
  SourceEncoding encoding{SourceEncoding::utf8};  // of a CSV, TSV or Aiken text
  std::string sheet_name{};  // of a workbook: the sheet read, or the one asked for and missing
  SheetChoice sheet_choice{SheetChoice::first_visible};
  std::vector<SheetTab> sheet_tabs{};            // every sheet of the workbook
  std::vector<UnshownFormat> unshown_formats{};  // of a workbook: see Sheet
  std::vector<int> title_lines{};
  std::optional<int> header_line{};
  std::vector<IgnoredColumn> ignored_columns{};
  std::vector<Written> written{};  // with Mode::dry_run: what would be written
  std::vector<Skip> skipped{};
  Tally tally{};
  std::optional<Stop> stop{};
};

// Whether the report keeps the outcomes that its watcher has been told of.
enum class Outcomes { kept, dropped_once_told };

// Told while the import runs, each time a batch of questions is settled: `report` then holds
// every outcome so far, in the order of the input within each of its lists, or with
// Outcomes::dropped_once_told those since the last call, so that the memory of a long import
// does not grow with its outcomes; `report.tally` counts them all.
class ImportWatcher {
 public:
  virtual ~ImportWatcher() = default;
  virtual void settled(const ImportReport& report, std::size_t items_done,
                       std::size_t items_total) = 0;
  virtual Outcomes outcomes() const { return Outcomes::kept; }
};

// Imports the questions in `input` into `folder`, which must exist unless nothing is written.
// Files already in the folder are read through `files` (when writing, only at the names the
// folder held when it was listed, once), and new ones written through `writer`, in batches that
// share one flush of the disk. Each file gets a name from its question
// (file_name_for), with the first free copy number: a name that an earlier question of this
// input took, or that anything else than a file with the same content holds, is passed over; an
// existing file with the same content, or a question the same as an earlier one of this input,
// is skipped as already there. With Overwrite::yes an existing file of the name is replaced
// instead. A name that the folder's file system refuses (EINVAL, ENAMETOOLONG, EILSEQ) when the
// file is to take it skips that question for the next; a name that cannot be looked at, or a
// write that fails otherwise, stops the import. A workbook's sheet is the one named `sheet`, or
// the first that is not hidden (read_sheet).
ImportReport import_questions(const FileServices& files, FileWriter& writer, std::string_view input,
                              Format format, const std::string& folder, Mode mode,
                              Overwrite overwrite, ImportWatcher* watcher = nullptr,
                              const std::optional<std::string>& sheet = std::nullopt);

// True when the input could not be read at all, as text, a workbook or Moodle XML.
bool input_refused(const ImportReport& report);

// kExitTrouble when the input could not be read as text or the import stopped, kExitFaults when
// an item was skipped for a fault (not because it is in the folder already), else kExitClean.
int exit_status(const ImportReport& report);

}  // namespace quiz::import
