#pragma once
// Whether a standard stream of the tool goes to a terminal, which decides colours and progress
// lines. The system is asked in terminal_posix.cpp alone.

namespace quiz::question_files {

enum class StandardStream { output, error };

bool is_terminal(StandardStream stream);

}  // namespace quiz::question_files
