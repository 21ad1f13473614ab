// quiz-check: checks question files the way the quiz reads them. See check_program.h.

#include <cstdlib>
#include <iostream>

#include "question_files/terminal.h"
#include "question_files/tool_start_posix.h"
#include "quiz_check/check_program.h"

int main(int argc, char** argv) {
  using namespace quiz::question_files;
  return run_posix_tool(
      argc, argv, "quiz-check",
      [](const std::vector<std::string>& arguments, Language language,
         const quiz::PosixFileServices& files, PosixFileWriter& writer) {
        const quiz::check::CheckProgram program{
            files,
            writer,
            language,
            quiz::check::colour_choice(is_terminal(StandardStream::output), std::getenv("NO_COLOR"),
                                       std::getenv("TERM")),
            quiz::question_folder(files.run_directory()).native(),
            std::cout,
            std::cerr};
        return quiz::check::run_check(arguments, program);
      });
}
