/*
 * Runs a tool on Linux: the locale chooses the language, the tool runs, then its status is
 * settled.
 */
#include "question_files/tool_start_posix.h"

#include <cstdlib>

#include "question_files/command_line.h"

namespace quiz::question_files {

int run_posix_tool(int argc, char** argv, std::string_view program, const PosixToolRun& run) {
  const Language language =
      language_from_locale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  const PosixFileServices files;
  PosixFileWriter writer;
  // When argc is 0, the range is argv to argv, which is empty.
  const int status = run({argv + (argc > 0 ? 1 : 0), argv + argc}, language, files, writer);
  return status_after_output(status, program, language);
}

}  // namespace quiz::question_files
