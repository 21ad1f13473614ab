/*
 * Runs quiz-check on a command line. Help, version and usage errors print and return at once;
 * otherwise the paths are checked, reported on the console and summed up. When the program can ask
 * and neither --fix nor --dry-run was given, a silent dry run counts the files a fix would change.
 * On a yes, the paths are checked again with a real fix that keeps backups, and that second
 * summary decides the exit status.
 */
#include "quiz_check/check_program.h"

#include "question_files/command_line.h"
#include "quiz_check/check_messages.h"

namespace quiz::check {
namespace {

// Hears nothing: for working out, without a word, what a fix would change.
class SilentReporter final : public Reporter {
 public:
  void file_checked(const std::string&, const FileCheck&) override {}
  void path_problem(const std::string&, PathProblem) override {}
  void file_fixed(const std::string&, const FixOutcome&) override {}
  void interrupted_write(const std::string&, const question_files::InterruptedWrite&) override {}
};

// Runs the whole check again as a dry run with a reporter that prints nothing; its files_fixed is
// the number of files a fix would change.
int files_a_fix_would_change(const CheckProgram& program, const std::vector<std::string>& paths) {
  SilentReporter silent;
  return check_paths(program.files, program.writer, paths, program.default_folder, silent,
                     FixMode::dry_run)
      .files_fixed;
}

}  // namespace

int run_check(const std::vector<std::string>& arguments, const CheckProgram& program) {
  const Arguments parsed = parse_arguments(arguments);
  switch (parsed.action) {
    case Action::show_help:
      program.out << help_text(program.language);
      return question_files::kExitClean;
    case Action::show_version:
      program.out << version_text();
      return question_files::kExitClean;
    case Action::usage_error:
      program.err << usage_error_text(parsed.bad_argument, program.language);
      return question_files::kExitTrouble;
    case Action::run:
      break;
  }
  ConsoleReporter reporter(program.out, program.language, program.colour);
  Summary summary = check_paths(program.files, program.writer, parsed.paths, program.default_folder,
                                reporter, parsed.fix, parsed.backup);
  reporter.summary(summary);
  // Without an ask callback, or when --fix or --dry-run was given, the first summary is final.
  if (!program.ask || parsed.fix != FixMode::check_only) return exit_status(summary);
  const int files_to_fix = files_a_fix_would_change(program, parsed.paths);
  if (files_to_fix > 0 && program.ask(fix_question(files_to_fix, program.language))) {
    program.out << '\n';
    summary = check_paths(program.files, program.writer, parsed.paths, program.default_folder,
                          reporter, FixMode::fix, Backup::keep);
    reporter.summary(summary);
  }
  return exit_status(summary);
}

}  // namespace quiz::check
