#include <windows.h>

#include "question_files/terminal.h"

namespace quiz::question_files {

// A console answers GetConsoleMode; a file, a pipe or nothing at all does not.
bool is_terminal(StandardStream stream) {
  const HANDLE handle =
      GetStdHandle(stream == StandardStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace quiz::question_files
