#pragma once
// The window's scale and the system's sizes at a given scale. Windows 10 version 1607 brought
// functions that answer for any dots-per-inch value (GetDpiForWindow and the ...ForDpi family);
// the quiz runs from Windows 7 on, so they are looked up once, when first needed, and where the
// system lacks them the functions every Windows has answer instead: the system's scale from the
// screen's device context, and the system's sizes at that scale, scaled to the one asked for.
// At the system's own scale both ways give the same sizes.
//
// The environment variable QUIZ_WITHOUT_DPI_FUNCTIONS, set to 1, makes the newer functions count
// as missing: the window check runs the quiz that way to see that both ways draw one window.

#include <windows.h>

namespace quiz_win32 {

// The scale of `window`, in dots per inch.
UINT dpi_of_window(HWND window);

// The outer size of a window of `style` (no menu, no extended style) around a client area of
// size zero, at `dpi`.
SIZE frame_size_for_dpi(DWORD style, UINT dpi);

// GetSystemMetrics' `index` (a size in pixels) at `dpi`.
int system_metric_for_dpi(int index, UINT dpi);

// The system's message font at `dpi`; false when the system does not answer.
bool message_font_for_dpi(LOGFONTW& font, UINT dpi);

}  // namespace quiz_win32
