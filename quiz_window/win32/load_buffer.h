#pragma once
// 编辑框1, the load buffer: a multi-line edit box whose content is a GB18030 text held by the
// program. The text can run to many megabytes while the box lies out of sight, so it is handed
// to the edit control only when the box gets the keyboard focus. Reading the content gives the
// held text byte for byte, unless the user has typed into the box since: then the control's text
// is read back.

#include <windows.h>

#include "support/text.h"

namespace quiz_win32 {

class LoadBuffer final {
 public:
  void attach(HWND edit) { edit_ = edit; }

  const quiz::Text& content() const;
  void set_content(const quiz::Text& content);
  void append_content(const quiz::Text& addition);

  // The edit control got the focus: it shows the held content from now on.
  void on_focus();
  // The edit control's text changed: by typing, unless the program itself replaced it.
  void on_change();

 private:
  void content_changed();
  void show_content();

  HWND edit_{};
  mutable quiz::Text content_{};
  mutable bool typed_since_read_{false};
  bool control_current_{true};
  bool replacing_{false};
};

}  // namespace quiz_win32
