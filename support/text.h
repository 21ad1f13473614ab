#pragma once
// support/: what every part of the program shares and that knows nothing of question files or
// of any window toolkit: texts and 1-based arrays with their index check, UTF-8 <-> GB18030,
// the fatal run-time error, the random source, and the small interfaces the parts meet at (the
// quiz's controls, message boxes, the clock). It includes only the standard library and,
// in its *_posix.cpp files alone, the operating system.
//
// Beside the codec, utf8.h reads UTF-8 as bytes (well-formed or not, full-width forms) and
// text_decoding.h reads a teacher's file as text whatever its encoding, for the authors' tools.
// generated/ holds the codec's tables, made by the program beside them.
//
// Texts are the program's strings: GB18030 bytes with no zero byte inside. Everything the quiz
// shows or compares is a text; conversion to Unicode happens only where a text is displayed.
//
// Bytes are what comes from a file before it becomes a text; they may hold zero bytes. File names
// and paths are neither: they stay in the file system's own bytes and are never converted.

#include <string>
#include <string_view>

namespace quiz {

using Text = std::string;
using Bytes = std::string;

// The bytes before the first zero byte, or all of them when there is none.
Text bytes_to_text(std::string_view bytes);

// A to Z as a to z; every other byte, those of multi-byte characters included, as it is.
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string ascii_lowered(std::string_view bytes);

// `bytes` without the spaces and tabs at either end.
std::string_view trimmed(std::string_view bytes);

}  // namespace quiz
