// quiz-import: makes question files from a spreadsheet's CSV or TSV, or from Aiken text. See
// sources.h for the flow.

#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "question_bank/file_services.h"
#include "question_files/command_line.h"
#include "question_files/file_writer.h"
#include "quiz_import/import_console.h"

int main(int argc, char** argv) {
  using namespace quiz::import;
  using quiz::question_files::kExitClean;
  using quiz::question_files::kExitTrouble;
  const Language language = quiz::question_files::language_from_locale(
      std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  const Arguments arguments = parse_arguments({argv + (argc > 0 ? 1 : 0), argv + argc});
  switch (arguments.action) {
    case Action::show_help:
      std::cout << quiz::import::help_text(language);
      return kExitClean;
    case Action::show_version:
      std::cout << quiz::import::version_text();
      return kExitClean;
    case Action::usage_error:
      std::cerr << quiz::import::usage_error_text(arguments.bad_argument, language);
      return kExitTrouble;
    case Action::import:
      break;
  }
  const std::optional<Format> format =
      arguments.format ? arguments.format : format_of_name(arguments.input);
  if (!format) {
    std::cerr << quiz::import::unknown_format_text(arguments.input, language);
    return kExitTrouble;
  }
  const quiz::PosixFileServices files;
  quiz::question_files::PosixFileWriter writer;
  const std::string folder =
      arguments.folder.value_or(quiz::question_folder(files.run_directory()));
  quiz::WholeFileSink input;
  const quiz::ReadResult read = files.read_file(arguments.input, input);
  if (read != quiz::ReadResult::complete || input.bytes.empty()) {
    std::cerr << quiz::import::unreadable_input_text(arguments.input, read, language);
    return kExitTrouble;
  }
  if (arguments.mode == Mode::write) {
    const int error = writer.make_folder(folder);
    if (error != 0 && error != EEXIST) {
      std::cerr << quiz::import::folder_error_text(folder, error, language);
      return kExitTrouble;
    }
  }
  const ImportReport report = import_questions(files, writer, input.bytes, *format, folder,
                                               arguments.mode, arguments.overwrite);
  quiz::import::print_report(std::cout, arguments.input, report, arguments.mode, language);
  return exit_status(report);
}
