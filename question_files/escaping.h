#pragma once
// Names and lines made safe to print, and paths made safe to hand to a shell.

#include <string>
#include <string_view>

namespace quiz::question_files {

// `bytes` made safe to print on a terminal, as UTF-8: CR, LF and tab become \r, \n and \t, other
// control characters (C0, DEL and C1) and every byte that is not part of well-formed UTF-8
// become \xNN, so that no name can move the cursor, forge a line or break the UTF-8 of the
// output. Printable UTF-8 stays as it is.
std::string escaped(std::string_view bytes);

// `path` quoted for a POSIX shell.
std::string shell_quoted(const std::string& path);

}  // namespace quiz::question_files
