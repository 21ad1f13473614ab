#include "quiz_window/win32/caption_button.h"

#include <windows.h>
// After windows.h, which it needs.
#include <vssym32.h>

#include "quiz_window/win32/gdi_handles.h"

namespace quiz_win32 {
namespace {

constexpr UINT kCaptionFormat = DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX;

bool has_state(const DRAWITEMSTRUCT& item, UINT state) { return (item.itemState & state) != 0; }

// Draws the button's face and gives the rectangle inside its frame.
RECT draw_face(const DRAWITEMSTRUCT& item, HTHEME theme) {
  const bool pressed = has_state(item, ODS_SELECTED);
  const bool disabled = has_state(item, ODS_DISABLED);
  RECT content = item.rcItem;
  if (theme != nullptr) {
    const int state = disabled ? PBS_DISABLED : pressed ? PBS_PRESSED : PBS_NORMAL;
    if (IsThemeBackgroundPartiallyTransparent(theme, BP_PUSHBUTTON, state)) {
      RECT behind = item.rcItem;
      DrawThemeParentBackground(item.hwndItem, item.hDC, &behind);
    }
    DrawThemeBackground(theme, item.hDC, BP_PUSHBUTTON, state, &item.rcItem, nullptr);
    GetThemeBackgroundContentRect(theme, item.hDC, BP_PUSHBUTTON, state, &item.rcItem, &content);
    return content;
  }
  UINT frame = DFCS_BUTTONPUSH;
  if (pressed) frame |= DFCS_PUSHED;
  if (disabled) frame |= DFCS_INACTIVE;
  DrawFrameControl(item.hDC, &content, DFC_BUTTON, frame);
  InflateRect(&content, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
  if (pressed) OffsetRect(&content, 1, 1);  // the classic pushed look moves the caption too
  return content;
}

// Centres the caption vertically when all its lines fit, and starts it at the top otherwise.
void draw_caption(HDC context, RECT area, const std::wstring& caption) {
  RECT measured = area;
  const int length = static_cast<int>(caption.size());
  DrawTextW(context, caption.c_str(), length, &measured, kCaptionFormat | DT_CALCRECT);
  const int spare = (area.bottom - area.top) - (measured.bottom - measured.top);
  if (spare > 0) area.top += spare / 2;
  DrawTextW(context, caption.c_str(), length, &area, kCaptionFormat);
}

}  // namespace

void draw_caption_button(const DRAWITEMSTRUCT& item, const std::wstring& caption, HFONT font,
                         HTHEME theme) {
  const RECT content = draw_face(item, theme);
  const SelectedObject selected(item.hDC, font);
  SetBkMode(item.hDC, TRANSPARENT);
  const bool disabled = has_state(item, ODS_DISABLED);
  SetTextColor(item.hDC, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  draw_caption(item.hDC, content, caption);
  if (has_state(item, ODS_FOCUS) && !has_state(item, ODS_NOFOCUSRECT)) {
    RECT focus = content;
    InflateRect(&focus, -1, -1);
    DrawFocusRect(item.hDC, &focus);
  }
}

}  // namespace quiz_win32
