// quiz-import: makes question files from a spreadsheet's CSV or TSV, or from Aiken text. See
// sources.h for the flow.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "question_bank/file_services.h"
#include "quiz_import/import_console.h"

int main(int argc, char** argv) {
  using namespace quiz::import;
  const Language language = quiz::check::language_from_locale(
      std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  const Arguments arguments = parse_arguments({argv + (argc > 0 ? 1 : 0), argv + argc});
  switch (arguments.action) {
    case Action::show_help:
      std::cout << quiz::import::help_text(language);
      return 0;
    case Action::show_version:
      std::cout << quiz::import::version_text();
      return 0;
    case Action::usage_error:
      std::cerr << quiz::import::usage_error_text(arguments.bad_argument, language);
      return 2;
    case Action::import:
      break;
  }
  const std::optional<Format> format =
      arguments.format ? arguments.format : format_of_name(arguments.input);
  if (!format) {
    std::cerr << quiz::import::unknown_format_text(arguments.input, language);
    return 2;
  }
  const quiz::PosixFileServices files;
  const std::string folder =
      arguments.folder.value_or(quiz::question_folder(files.run_directory()));
  quiz::WholeFileSink input;
  const quiz::ReadResult read = files.read_file(arguments.input, input);
  if (read != quiz::ReadResult::complete || input.bytes.empty()) {
    std::cerr << quiz::import::unreadable_input_text(arguments.input, read, language);
    return 2;
  }
  if (arguments.mode == Mode::write && mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
    std::cerr << quiz::import::folder_error_text(folder, errno, language);
    return 2;
  }
  const ImportReport report =
      import_questions(files, input.bytes, *format, folder, arguments.mode, arguments.overwrite);
  quiz::import::print_report(std::cout, arguments.input, report, arguments.mode, language);
  return exit_status(report);
}
