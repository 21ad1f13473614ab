/*
 * Builds and runs the quiz window on Windows. The constructor makes the error box the fatal error
 * display, and the destructor destroys the window before restoring standard error. create_window
 * must come before show_window and run_event_loop, which use window_ without checking it. A click
 * on the start button loads a question, any other button checks an answer, and neither happens
 * once a fatal error is raised.
 */
#include "quiz_window/win32/win32_window_host.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include "quiz_window/check_answer.h"
#include "quiz_window/load_question.h"

namespace quiz_win32 {

Win32WindowHost::Win32WindowHost(quiz::RandomSource& random, const quiz::FileServices& files)
    : random_(random), files_(files) {
  quiz::set_fatal_error_display(&error_box_);
}

Win32WindowHost::~Win32WindowHost() {
  window_.reset();
  quiz::set_fatal_error_display(nullptr);
}

bool Win32WindowHost::create_window() {
  // The controls in the look of the running Windows (the manifest asks for version 6).
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);
  ButtonActions& actions = *this;
  window_ = std::make_unique<QuizWindow>(actions);
  return window_->create();
}

void Win32WindowHost::show_window() { window_->open(); }

void Win32WindowHost::run_event_loop() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // A key that the window handles itself is neither translated nor dispatched.
    if (window_->handle_key(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Win32WindowHost::clicked(quiz::Control button) {
  if (quiz::fatal_error_raised()) return;
  if (button == quiz::Control::按钮_开始) {
    quiz::load_question(*window_, boxes_, random_, files_);
  } else {
    quiz::check_answer(*window_, boxes_, button);
  }
}

}  // namespace quiz_win32
