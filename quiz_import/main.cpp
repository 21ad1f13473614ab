// quiz-import: makes question files from a spreadsheet (a workbook, or its CSV or TSV), from
// Aiken text or from Moodle XML. See import_program.h.

#include "question_files/tool_start_posix.h"
#include "quiz_import/import_program.h"

int main(int argc, char** argv) {
  using namespace quiz::question_files;
  return run_posix_tool(argc, argv, "quiz-import",
                        [](const std::vector<std::string>& arguments, Language language,
                           const quiz::PosixFileServices& files, PosixFileWriter& writer) {
                          return quiz::import::run_import(
                              arguments, files, writer,
                              quiz::question_folder(files.run_directory()).native(), language);
                        });
}
