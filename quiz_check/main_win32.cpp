// quiz-check.exe: checks question files the way the quiz reads them. See check_program.h.

#include <iostream>

#include "question_bank/file_services_win32.h"
#include "question_files/file_writer.h"
#include "question_files/tool_console_win32.h"
#include "quiz_check/check_program.h"

int wmain(int argc, wchar_t** argv) {
  using namespace quiz::question_files;
  return run_windows_tool(
      argc, argv, "quiz-check",
      [](const std::vector<std::string>& arguments, Language language, ToolConsole& console) {
        const quiz::Win32FileServices files;
        Win32FileWriter writer;
        quiz::check::CheckProgram program{
            files,     writer,   language, quiz::check::Colour::off, windows_question_folder(files),
            std::cout, std::cerr};
        if (started_from_explorer(console)) {
          program.ask = [&](const std::string& question) {
            return ask_yes_or_no(console, std::cout, question, language);
          };
        }
        return quiz::check::run_check(arguments, program);
      });
}
