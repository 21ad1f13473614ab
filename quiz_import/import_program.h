#pragma once
// One run of quiz-import from its arguments to its exit status, the same on every system: the
// entry point of each (main.cpp, main_win32.cpp) gives it the system's file services and writer.
// It prints to the standard output and error; see question_formats/README.md for the way of an
// item.

#include <string>
#include <vector>

#include "question_bank/file_services.h"
#include "question_files/file_writer.h"
#include "question_files/messages.h"

namespace quiz::import {

// `default_folder` is the question folder beside the program, written to when no --folder is given.
int run_import(const std::vector<std::string>& arguments, const FileServices& files,
               question_files::FileWriter& writer, const std::string& default_folder,
               question_files::Language language);

}  // namespace quiz::import
