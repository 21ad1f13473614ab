#pragma once
// The look of the window's push buttons, which are owner-drawn so that a caption is shown the
// way the quiz needs it: centred both ways, wrapped onto as many lines as it needs (at spaces
// where it can, anywhere in a word too long for a line), top-aligned and cut off at the lower
// edge when it does not fit, and with '&' drawn as it stands: no underlined mnemonic. A standard
// push button does none of the last three.

#include <windows.h>
// After windows.h, which it needs.
#include <uxtheme.h>

#include <string>

namespace quiz_win32 {

// Draws the button of `item` with `caption` in `font`, in the visual style of `theme` or, without
// one (classic look, or a system without visual styles), with the classic 3-D frame.
void draw_caption_button(const DRAWITEMSTRUCT& item, const std::wstring& caption, HFONT font,
                         HTHEME theme);

}  // namespace quiz_win32
