#pragma once
// The words of quiz-check alone, in English and Chinese: paths that cannot be checked, what
// --fix did, the summary, the help and the version. The words it shares with quiz-import are in
// question_files/messages.h and question_files/finding_messages.h.

#include <string>

#include "question_files/messages.h"
#include "quiz_check/check_run.h"

namespace quiz::check {

using question_files::Language;

std::string path_problem_text(PathProblem problem, Language language);
// "fixed:" or, for a dry run, "would fix:".
std::string fixed_label(FixMode mode, Language language);
// What a fix changed (or would change), or why it could not be made.
std::string fix_outcome_text(const FixOutcome& outcome, const std::string& path, Language language);
// What was done about a fix of the file at `path` that a killed run left half-way.
std::string interrupted_write_text(const question_files::InterruptedWrite& done,
                                   const std::string& path, Language language);
std::string summary_line(const Summary& summary, Language language);
// Asked where quiz-check was started without a command line: whether to fix `files` files.
std::string fix_question(int files, Language language);
std::string help_text(Language language);
std::string version_text();
std::string usage_error_text(const std::string& bad_argument, Language language);

}  // namespace quiz::check
