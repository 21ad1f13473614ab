#pragma once
// The printing layer of quiz-import: one line per question written (or that would be written)
// and per item skipped, in the order of the input, each named "INPUT:LINE:", then the summary.

#include <ostream>
#include <string>

#include "question_files/messages.h"
#include "quiz_import/import_run.h"

namespace quiz::import {

using question_files::Language;

// Prints a report's lines as the import settles them: each call prints what is new since the
// last one, then the line of the stop, if any.
class ReportPrinter final {
 public:
  ReportPrinter(std::ostream& out, std::string input, Mode mode, Language language);
  void print_new(const ImportReport& report);

 private:
  std::string header_text(const ImportReport& report) const;

  std::ostream& out_;
  std::string input_;
  Mode mode_;
  Language language_;
  std::size_t written_{};
  std::size_t skipped_{};
  bool header_printed_{};
  bool stop_printed_{};
};

// Every line of the report, then the summary.
void print_report(std::ostream& out, const std::string& input, const ImportReport& report,
                  Mode mode, Language language);
// How far a long import is, for a line redrawn on a terminal.
std::string progress_text(std::size_t done, std::size_t total, Language language);

// Why one item was skipped from an input in `format`.
std::string skip_reason_text(const Skip& skip, Format format, Language language);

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
