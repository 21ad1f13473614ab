#include "quiz_window/win32/win32_message_boxes.h"

#include <windows.h>

#include "quiz_window/win32/display_text.h"

namespace quiz_win32 {

void Win32MessageBoxes::show(const quiz::Text& title, const quiz::Text& text, quiz::BoxIcon icon) {
  const UINT shown_icon = icon == quiz::BoxIcon::warning ? MB_ICONWARNING : 0;
  // The window that was active gets the keyboard back when the box closes; a box without owner
  // leaves that to chance.
  HWND active = GetActiveWindow();
  MessageBoxW(nullptr, display_string(text).c_str(), display_string(title).c_str(),
              MB_OK | MB_TASKMODAL | shown_icon);
  if (active != nullptr) SetActiveWindow(active);
}

void Win32FatalErrorDisplay::show_fatal_error(const quiz::Text& box_text) noexcept {
  // The title needs no conversion: the error may be that texts cannot be converted.
  MessageBoxW(nullptr, display_string(box_text).c_str(), L"错误",
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

}  // namespace quiz_win32
