// quiz-check: checks question files the way the quiz reads them. See check_program.h.

#include <cstdlib>
#include <iostream>

#include "question_bank/file_services.h"
#include "question_files/command_line.h"
#include "question_files/file_writer.h"
#include "question_files/terminal.h"
#include "quiz_check/check_program.h"

int main(int argc, char** argv) {
  using namespace quiz::question_files;
  const Language language =
      language_from_locale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  const quiz::PosixFileServices files;
  PosixFileWriter writer;
  const quiz::check::CheckProgram program{
      files,
      writer,
      language,
      quiz::check::colour_choice(is_terminal(StandardStream::output), std::getenv("NO_COLOR"),
                                 std::getenv("TERM")),
      quiz::question_folder(files.run_directory()).native(),
      std::cout,
      std::cerr};
  const int status = quiz::check::run_check({argv + (argc > 0 ? 1 : 0), argv + argc}, program);
  return status_after_output(status, "quiz-check", language);
}
