#pragma once
// Whether a standard stream of the tool goes to a terminal that takes escape sequences, which
// decides colours and progress lines. The system is asked in terminal_posix.cpp and
// terminal_win32.cpp alone; on Windows the answer is always no.

namespace quiz::question_files {

enum class StandardStream { output, error };

bool is_terminal(StandardStream stream);

}  // namespace quiz::question_files
