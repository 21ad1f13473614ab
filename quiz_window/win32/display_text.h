#pragma once
// Conversions at the edge between the program's GB18030 texts and what Windows shows: a text
// becomes UTF-16 only to be displayed, through UTF-8; what the user types comes back as a text.
// Neither direction fails: bytes that do not decode are shown as U+FFFD, and every Unicode
// character has a GB18030 form.

#include <cstddef>
#include <string>

#include "support/text.h"

namespace quiz_win32 {

// No control can show more than this many bytes of a text on one row or in one button, so a
// question of many megabytes is neither converted nor drawn in full at every repaint.
inline constexpr std::size_t kMostBytesShown = 16 * 1024;

// The text as UTF-16, line breaks left as they are.
std::wstring display_string(const quiz::Text& text);

// The start of the text that a control shows, at most kMostBytesShown bytes of it, as UTF-16.
std::wstring shown_string(const quiz::Text& text);

// What the user typed, as a text: GB18030, cut at a zero character if one was typed.
quiz::Text text_from_typed(const std::wstring& typed);

}  // namespace quiz_win32
