// quiz-import: makes question files from a spreadsheet (a workbook, or its CSV or TSV), from
// Aiken text or from Moodle XML. See import_program.h.

#include <cstdlib>

#include "question_bank/file_services.h"
#include "question_files/command_line.h"
#include "question_files/file_writer.h"
#include "quiz_import/import_program.h"

int main(int argc, char** argv) {
  using namespace quiz::question_files;
  const Language language =
      language_from_locale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  const quiz::PosixFileServices files;
  PosixFileWriter writer;
  const int status =
      quiz::import::run_import({argv + (argc > 0 ? 1 : 0), argv + argc}, files, writer,
                               quiz::question_folder(files.run_directory()).native(), language);
  return status_after_output(status, "quiz-import", language);
}
