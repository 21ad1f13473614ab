#include "question_files/terminal.h"

namespace quiz::question_files {

// The console of Windows 7 shows the escape sequences of colours and of a redrawn line as text,
// and a file or pipe wants none: on Windows the tools write plain lines everywhere.
bool is_terminal(StandardStream) { return false; }

}  // namespace quiz::question_files
