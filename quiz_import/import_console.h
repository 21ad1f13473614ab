#pragma once
// The printing layer of quiz-import: one line per question written (or that would be written)
// and per item skipped, in the order of the input, each named "INPUT:LINE:", then the summary.

#include <ostream>
#include <string>

#include "question_files/messages.h"
#include "quiz_import/import_run.h"

namespace quiz::import {

using question_files::Language;

void print_report(std::ostream& out, const std::string& input, const ImportReport& report,
                  Mode mode, Language language);

// Why one item was skipped.
std::string skip_reason_text(const Skip& skip, Language language);

std::string summary_line(const ImportReport& report, Mode mode, Language language);
std::string help_text(Language language);
std::string version_text();
std::string usage_error_text(const std::string& bad_argument, Language language);
std::string unknown_format_text(const std::string& input, Language language);
// Why the input gave no bytes: `read` says how reading it went.
std::string unreadable_input_text(const std::string& input, ReadResult read, Language language);
std::string folder_error_text(const std::string& folder, int error, Language language);

}  // namespace quiz::import
