#pragma once
// How a tool starts on Linux: its main hands its arguments to run_posix_tool, which chooses the
// language from the locale and gives the tool's own run the system's file services and writer.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "question_bank/file_services.h"
#include "question_files/file_writer.h"
#include "question_files/messages.h"

namespace quiz::question_files {

// A tool's own run: from its arguments (the program's name left out) to its exit status.
using PosixToolRun = std::function<int(const std::vector<std::string>& arguments, Language language,
                                       const PosixFileServices& files, PosixFileWriter& writer)>;

// The whole of a tool's main: the language from LC_ALL, LC_MESSAGES and LANG, then the tool's
// run, then the status as status_after_output settles it.
int run_posix_tool(int argc, char** argv, std::string_view program, const PosixToolRun& run);

}  // namespace quiz::question_files
