#pragma once
// Every word quiz-import prints, in English and Chinese: why an input was refused or an item
// skipped, the lines of the report and its summary, the help, and the refusals of the command
// line and of the folder. The printing itself is the console's (quiz_import/import_console.h).

#include <string>

#include "question_files/messages.h"
#include "quiz_import/run/import_run.h"

namespace quiz::import {

using formats::ForeignFile;
using question_files::Language;

// Why the input could not be read at all (input_refused).
std::string refused_input_text(const ImportReport& report, Language language);
// Why one item was skipped from an input in `format`.
std::string skip_reason_text(const Skip& skip, Format format, Language language);
// Why a file's name is not its question's, to follow its path: " (…)", or nothing.
std::string name_changes_text(const NameChanges& changes, Language language);
// The line of the header row, with the columns after the sixth that are not imported.
std::string header_row_text(const ImportReport& report, Language language);
// Why the import stopped.
std::string stop_text(const Stop& stop, Language language);
// How far a long import is, for a line redrawn on a terminal.
std::string progress_text(std::size_t done, std::size_t total, Language language);
std::string summary_line(const ImportReport& report, Mode mode, Language language);

std::string help_text(Language language);
std::string version_text();
std::string usage_error_text(const std::string& bad_argument, Language language);
// What `input` is, and how to save it so that it can be imported.
std::string foreign_file_text(const std::string& input, ForeignFile file, Language language);
std::string unknown_format_text(const std::string& input, Language language);
// --sheet was given for an input that is no workbook.
std::string sheet_without_workbook_text(const std::string& input, Language language);
// Why the input gave no bytes: `read` says how reading it went.
std::string unreadable_input_text(const std::string& input, ReadResult read, Language language);
// Why the questions cannot go into `folder`, which was listed with the result `listed`.
std::string not_a_folder_text(const std::string& folder, ListResult listed, Language language);
// Why `folder` cannot be written into: making it, or opening what is there (a link to nowhere),
// failed with `error`.
enum class FolderStep { make, open };
std::string folder_error_text(const std::string& folder, FolderStep step, int error,
                              Language language);
// The folder was not opened because the link `link` on its way may be another user's.
std::string refused_link_text(const std::string& folder, const std::string& link,
                              Language language);

}  // namespace quiz::import
