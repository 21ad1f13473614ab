#pragma once
// quiz_window/win32/: the native Win32 view of the quiz and wWinMain for Windows, the only code
// that includes <windows.h> for a window. It displays the controls' state and turns each event
// into one call into quiz_window/. It may include quiz_window/, question_bank/ and support/;
// never question_files/ or a tool.
//
// The Win32 side of start-up: it builds the quiz window hidden, shows it and runs the message
// loop, and hands the buttons' clicks to the program's actions. Each click makes one call into
// the program's logic, and none once a fatal run-time error has been raised. While it lives, the
// fatal run-time error shows its text in the Windows error box.

#include <memory>

#include "quiz_window/start_up.h"
#include "quiz_window/win32/quiz_window.h"
#include "quiz_window/win32/win32_message_boxes.h"

namespace quiz_win32 {

class Win32WindowHost final : public quiz::WindowHost, private ButtonActions {
 public:
  Win32WindowHost(quiz::RandomSource& random, const quiz::FileServices& files);
  ~Win32WindowHost() override;
  Win32WindowHost(const Win32WindowHost&) = delete;
  Win32WindowHost& operator=(const Win32WindowHost&) = delete;

  bool create_window() override;
  void show_window() override;
  void run_event_loop() override;

 private:
  void clicked(quiz::Control button) override;

  quiz::RandomSource& random_;
  const quiz::FileServices& files_;
  Win32MessageBoxes boxes_{};
  Win32FatalErrorDisplay error_box_{};
  std::unique_ptr<QuizWindow> window_{};
};

}  // namespace quiz_win32
