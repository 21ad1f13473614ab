#pragma once
// What other programs need to find the quiz window and its controls: the window class and each
// control's child-window id. A driver that checks the running window includes this too.

#include <optional>

#include "support/quiz_controls.h"

namespace quiz_win32 {

inline constexpr const wchar_t* kWindowClassName = L"QuizWindow";

// Ids from 100 on: the dialog manager gives 1 (IDOK) and 2 (IDCANCEL) a meaning of their own.
constexpr int control_id(quiz::Control control) {
  return 100 + static_cast<int>(quiz::control_index(control));
}

// The control whose child window has `id`; nothing for any other id.
constexpr std::optional<quiz::Control> control_of_id(int id) {
  const int index = id - control_id(quiz::Control{});
  if (index < 0 || index >= static_cast<int>(quiz::kControlCount)) return std::nullopt;
  return static_cast<quiz::Control>(index);
}

}  // namespace quiz_win32
