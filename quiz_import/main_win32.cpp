// quiz-import.exe: makes question files from a spreadsheet, Aiken text or Moodle XML; a file
// dropped onto it in File Explorer is imported into the 文本 folder beside it. See
// import_program.h.

#include "question_bank/file_services_win32.h"
#include "question_files/file_writer.h"
#include "question_files/tool_console_win32.h"
#include "quiz_import/import_program.h"

int wmain(int argc, wchar_t** argv) {
  using namespace quiz::question_files;
  return run_windows_tool(
      argc, argv, "quiz-import",
      [](const std::vector<std::string>& arguments, Language language, ToolConsole&) {
        const quiz::Win32FileServices files;
        Win32FileWriter writer;
        return quiz::import::run_import(arguments, files, writer, windows_question_folder(files),
                                        language);
      });
}
