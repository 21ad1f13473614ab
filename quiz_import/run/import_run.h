#pragma once
// One import of quiz-import, from the input's bytes to the files in the folder, as data for the
// printing layer (quiz_import/import_console.h): the input read in its format
// (question_formats/formats.h), each draft made a question file (questions.h), named
// (file_names.h) and placed in the folder a batch at a time (placement.h).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "question_bank/file_services.h"
#include "question_files/file_writer.h"
#include "question_files/safe_write.h"
#include "question_formats/formats.h"
#include "quiz_import/run/file_names.h"
#include "quiz_import/run/questions.h"

namespace quiz::import {

using formats::Format;
using formats::InputRead;
using question_files::FileWriter;
using question_files::Overwrite;

enum class Mode { write, dry_run };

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
  Format format{Format::csv};
  InputRead input{};               // what reading the input found, its fault included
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
// The input is read twice: first for its faults, which refuse it whole before anything is
// placed, and the count of its items; then for its drafts, each made a question and placed as it
// is read. Files already in the folder are read through `writer`, never through a link at their
// name nor opening anything but a regular file (when writing, only at the names the folder held
// when it was listed, once), and new ones written through it, in batches that share one flush of
// the disk. Each file gets a name from its question (file_name_for), with
// the first free copy number: a name that an earlier question of this input took, or that
// anything else than a file with the same content holds, is passed over; an existing file with
// the same content, or a question the same as an earlier one of this input, is skipped as
// already there. With Overwrite::yes an existing file of the name is replaced instead. A name
// that the folder's file system refuses (EINVAL, ENAMETOOLONG, EILSEQ) when the file is to take
// it skips that question for the next; a name that cannot be looked at, or a write that fails
// otherwise, stops the import. A workbook's sheet is the one named `sheet`, or the first that is
// not hidden (read_sheet).
ImportReport import_questions(FileWriter& writer, std::string_view input, Format format,
                              const std::string& folder, Mode mode, Overwrite overwrite,
                              ImportWatcher* watcher = nullptr,
                              const std::optional<std::string>& sheet = std::nullopt);

// True when the input could not be read at all, as text, a workbook or Moodle XML.
bool input_refused(const ImportReport& report);

// kExitTrouble when the input could not be read as text or the import stopped, kExitFaults when
// an item was skipped for a fault (not because it is in the folder already), else kExitClean.
int exit_status(const ImportReport& report);

}  // namespace quiz::import
