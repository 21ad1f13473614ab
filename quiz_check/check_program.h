#pragma once
// One run of quiz-check from its arguments to its exit status, the same on every system: the
// entry point of each (main.cpp, main_win32.cpp) gives it the system's file services, writer and
// streams, and on Windows the means to ask the teacher a question.
//
// Started from File Explorer, with files or the question folder dropped onto it, quiz-check has
// no command line on which to add --fix: when its check finds what --fix repairs, it offers to
// repair it there, keeping a backup of each file as --fix does. It is not offered to someone who
// gave --fix or --dry-run, nor where nobody can be asked.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "question_bank/file_services.h"
#include "question_files/file_writer.h"
#include "quiz_check/check_run.h"
#include "quiz_check/console.h"

namespace quiz::check {

struct CheckProgram {
  const FileServices& files;
  FileWriter& writer;
  Language language;
  Colour colour;
  // The question folder beside the program, checked when no path is given.
  std::string default_folder;
  std::ostream& out;
  std::ostream& err;
  // Asks a yes-or-no question and gives the answer; empty where nobody can be asked.
  std::function<bool(const std::string& question)> ask{};
};

int run_check(const std::vector<std::string>& arguments, const CheckProgram& program);

}  // namespace quiz::check
