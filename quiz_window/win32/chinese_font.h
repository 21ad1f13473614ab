#pragma once
// The font of the window and its controls: the system's message font, at the window's scale, in
// the first Simplified Chinese interface face that the system has.

#include <windows.h>

#include "quiz_window/win32/gdi_handles.h"

namespace quiz_win32 {

// The font at `dpi`; Windows picks a face with the Chinese characters when none of the quiz's
// faces is installed.
UniqueFont make_chinese_font(UINT dpi);

}  // namespace quiz_win32
