#include "quiz_window/win32/display_text.h"

#include "support/encoding.h"
#include "support/wide_string.h"

namespace quiz_win32 {

std::wstring display_string(const quiz::Text& text) {
  return quiz::utf16_from_utf8(quiz::gb18030_to_utf8_lossy(text));
}

std::wstring shown_string(const quiz::Text& text) {
  return display_string(text.substr(0, kMostBytesShown));
}

quiz::Text text_from_typed(const std::wstring& typed) {
  return quiz::bytes_to_text(quiz::utf8_to_gb18030_lossy(quiz::utf8_from_utf16_lossy(typed)));
}

}  // namespace quiz_win32
