#pragma once
// question_bank/: reading question files and nothing else. The file services (file_services.h)
// list the question folder and read a file in pieces, in the file system's bytes; this header
// turns those bytes into a question's text and says why a file gives none; text_split.h picks
// its lines. It may include support/ and nothing else: it knows no window, message box or random
// source. Only its platform files (*_posix.cpp, *_win32.cpp) call the operating system.
//
// From the bytes of a question file to its text: the UTF-8 is converted to GB18030, all or
// nothing, and the text ends at the first zero byte. Blank lines, a byte-order mark and stray
// CR or LF bytes are kept as they are; the lines are picked later with pick_line.

#include <string>
#include <string_view>

#include "question_bank/file_services.h"
#include "support/text.h"

namespace quiz {

// What keeps a question file from giving a question; `none` when it gives one.
enum class FileProblem {
  none,
  cannot_read,  // the read did not complete; QuestionText::read says why
  empty,        // the file holds no byte
  not_utf8,     // its bytes are not UTF-8
  no_line,      // its text holds no line: only line ends, or a zero byte first
};

struct QuestionText {
  // Empty after cannot_read, empty and not_utf8; after no_line, the line ends that were there.
  Text text{};
  FileProblem problem{FileProblem::none};
  ReadResult read{ReadResult::complete};
};

QuestionText question_text_from_bytes(std::string_view bytes);

// The text of the question file at `path`, read through `files` and converted a piece at a time
// as it comes: only the text is ever held whole, never the file's bytes. The same as
// question_text_from_bytes of the file's bytes.
QuestionText read_question_text(const FileServices& files, const Path& path);

}  // namespace quiz
