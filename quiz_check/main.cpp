// quiz-check: checks question files the way the quiz reads them. See check_run.h.

#include <cstdlib>
#include <iostream>

#include "question_bank/file_services.h"
#include "question_files/command_line.h"
#include "question_files/file_writer.h"
#include "question_files/terminal.h"
#include "quiz_check/check_messages.h"
#include "quiz_check/console.h"

namespace {

int run(int argc, char** argv, quiz::question_files::Language language) {
  using namespace quiz::check;
  const Arguments arguments = parse_arguments({argv + (argc > 0 ? 1 : 0), argv + argc});
  switch (arguments.action) {
    case Action::show_help:
      std::cout << help_text(language);
      return quiz::question_files::kExitClean;
    case Action::show_version:
      std::cout << version_text();
      return quiz::question_files::kExitClean;
    case Action::usage_error:
      std::cerr << usage_error_text(arguments.bad_argument, language);
      return quiz::question_files::kExitTrouble;
    case Action::check:
      break;
  }
  ConsoleReporter reporter(
      std::cout, language,
      colour_choice(quiz::question_files::is_terminal(quiz::question_files::StandardStream::output),
                    std::getenv("NO_COLOR"), std::getenv("TERM")));
  const quiz::PosixFileServices files;
  quiz::question_files::PosixFileWriter writer;
  const std::string default_folder = quiz::question_folder(files.run_directory()).native();
  const Summary summary = check_paths(files, writer, arguments.paths, default_folder, reporter,
                                      arguments.fix, arguments.backup);
  reporter.summary(summary);
  return exit_status(summary);
}

}  // namespace

int main(int argc, char** argv) {
  const quiz::question_files::Language language = quiz::question_files::language_from_locale(
      std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  return quiz::question_files::status_after_output(run(argc, argv, language), "quiz-check",
                                                   language);
}
