#pragma once
// The quiz window: one top-level window of fixed size with the ten controls, which hold all of the
// quiz's state. It implements the control operations the program's actions use, keeping every
// caption and the load buffer as GB18030 texts of its own so they read back byte for byte; the
// controls only display them. A click on a button is handed to ButtonActions; the window runs no
// action itself.
//
// At 96 dots per inch its outer size, title bar and frame included, is 778 × 401 pixels; at other
// scales the whole window, frame, controls and font, grows with the scale. It opens centred on
// the primary screen. The keys: Tab and Shift+Tab move through the controls in a fixed cycle,
// Esc closes the window from any control, Enter does nothing outside 编辑框1 (no button is a
// default button), and Space clicks the button with the focus.

#include <windows.h>

#include <array>
#include <string>

#include "quiz_window/win32/gdi_handles.h"
#include "quiz_window/win32/load_buffer.h"
#include "support/quiz_controls.h"

namespace quiz_win32 {

class ButtonActions {
 public:
  virtual ~ButtonActions() = default;
  // `button` was clicked: 按钮_开始 or one of the option buttons.
  virtual void clicked(quiz::Control button) = 0;
};

class QuizWindow final : public quiz::QuizControls {
 public:
  explicit QuizWindow(ButtonActions& actions) : actions_(actions) {}
  ~QuizWindow() override;
  QuizWindow(const QuizWindow&) = delete;
  QuizWindow& operator=(const QuizWindow&) = delete;

  // Creates the window and its controls, hidden; false when Windows refuses.
  bool create();
  // Shows the window, active, with the focus on 按钮_开始.
  void open();
  // Handles the window's own keys (Tab, Esc, Enter) before they reach a control; true when
  // `message` has been used up.
  bool handle_key(const MSG& message);

  const quiz::Text& caption(quiz::Control control) const override;
  void set_caption(quiz::Control control, const quiz::Text& caption) override;
  void set_state(quiz::Control control, quiz::ButtonState state) override;
  const quiz::Text& content(quiz::Control control) const override;
  void set_content(quiz::Control control, const quiz::Text& content) override;
  void append_content(quiz::Control control, const quiz::Text& addition) override;
  void add_item(quiz::Control control, const quiz::Text& item) override;

 private:
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT on_message(UINT message, WPARAM wparam, LPARAM lparam);
  void on_command(int id, int code);
  void on_draw_item(const DRAWITEMSTRUCT& item);
  void on_activate(WPARAM state);
  void on_dpi_changed(UINT dpi, const RECT& suggested);
  void on_get_min_max_info(MINMAXINFO& limits) const;
  void on_close();

  void create_controls();
  // Font, icons, places and sizes for the window's current scale.
  void apply_scale();
  void place_centred();
  void move_focus(bool backward);
  HWND control_window(quiz::Control control) const;

  ButtonActions& actions_;
  HWND window_{};
  UINT dpi_{USER_DEFAULT_SCREEN_DPI};
  std::array<HWND, quiz::kControlCount> controls_{};
  // The caption of each button and of 标签1, by control_index; and what a button draws of it.
  std::array<quiz::Text, quiz::kControlCount> captions_{};
  std::array<std::wstring, quiz::kControlCount> shown_captions_{};
  LoadBuffer load_buffer_{};
  UniqueFont font_{};
  UniqueIcon large_icon_{};
  UniqueIcon small_icon_{};
  UniqueTheme button_theme_{};
  // The control that had the focus when the window was last deactivated.
  HWND focus_when_deactivated_{};
};

}  // namespace quiz_win32
