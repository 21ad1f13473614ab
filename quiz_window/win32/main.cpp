// The quiz program on Windows: start-up, the window and the message loop, until the window is
// closed. The command line is ignored.

#include <windows.h>

#include "question_bank/file_services_win32.h"
#include "quiz_window/start_up.h"
#include "quiz_window/win32/win32_window_host.h"
#include "support/clock.h"
#include "support/random_source.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  quiz::MonotonicClock clock;
  quiz::RandomSource random(clock);
  quiz::Win32FileServices files;
  quiz_win32::Win32WindowHost host(random, files);
  return quiz::run_quiz(host, random, files);
}
