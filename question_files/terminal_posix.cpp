/*
 * Answers is_terminal on POSIX systems by asking isatty about the stream's file descriptor.
 */
#include <unistd.h>

#include "question_files/terminal.h"

namespace quiz::question_files {

bool is_terminal(StandardStream stream) {
  return isatty(stream == StandardStream::output ? STDOUT_FILENO : STDERR_FILENO) != 0;
}

}  // namespace quiz::question_files
