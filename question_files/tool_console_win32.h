#pragma once
// How a tool starts on Windows: its wmain hands its wide-character arguments to run_windows_tool,
// which sets up the console (tool_console.h) and the language before the tool's own run.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "question_bank/file_services.h"
#include "question_files/messages.h"
#include "question_files/tool_console.h"

namespace quiz::question_files {

// The 文本 folder beside the program, with forward slashes as the arguments have them.
std::string windows_question_folder(const FileServices& files);

// A tool's run: its arguments after the program's name, as UTF-8; returns the exit status.
using ToolRun = std::function<int(const std::vector<std::string>& arguments, Language language,
                                  ToolConsole& console)>;

// The whole of a tool's wmain: the arguments become UTF-8 (a lone surrogate, which no file name
// that can be opened holds, becomes U+FFFD) with forward slashes, standard output and error go
// through the console layer, the language is the user's display language, the status is settled as
// status_after_output settles it, and a tool started from File Explorer waits for a key before its
// window closes.
int run_windows_tool(int argc, wchar_t** argv, std::string_view program, const ToolRun& run);

}  // namespace quiz::question_files
