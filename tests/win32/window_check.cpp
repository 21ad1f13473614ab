// Checks the running quiz window from outside, as another program sees it: it starts quiz.exe
// with a question file of its own, finds the window by the quiz's process, checks its size,
// place, frame and controls, clicks through two answers with BM_CLICK, reads captions, verdict
// boxes and history lines back, and closes the window with Esc. Every check prints one line;
// the exit code is 0 when all of them passed.
//
// With --any-question it leaves the question folder as it is (an installed quiz's samples):
// it loads whatever question comes up, answers it with option 1, and checks the verdict box and
// the history line against the captions shown.
//
// usage: window_check [--any-question] QUIZ_EXE   (without the option, a copy of quiz.exe in a
// folder of its own: the check writes the question folder 文本 beside it)

// The quiz is built for Windows 7 and looks up the newer per-scale functions; this check runs only
// under Wine, which has all of them, and computes the sizes the quiz must show with them.
#undef WINVER
#undef _WIN32_WINNT
#undef NTDDI_VERSION
#define WINVER 0x0A00
#define _WIN32_WINNT 0x0A00
#define NTDDI_VERSION 0x0A000003
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "quiz_window/win32/control_ids.h"

namespace {

using quiz::Control;
using quiz_win32::control_id;

// The question file: a character outside the BMP and an '&' in the question, an option too long
// for one line of its button that ends in a Chinese character, right before its line end.
const std::wstring kQuestion = L"下列哪一个是质数？𠮷 A&B";
const std::wstring kOptions[] = {L"4", L"9", L"7",
                                 L"一个很长很长的选项文字需要折行显示才能完整地放进按钮里面去"};
const std::wstring kAnswer = L"7";

struct Place {
  int left;
  int top;
  int width;
  int height;
};

// Where each control lies in the client area at 96 dots per inch.
struct ExpectedControl {
  Control control;
  Place place;
};
constexpr ExpectedControl kExpectedControls[] = {
    {Control::列表框1, {371, 1, 397, 367}}, {Control::按钮5, {3, 0, 360, 88}},
    {Control::按钮4, {187, 168, 176, 64}},  {Control::按钮3, {3, 168, 176, 64}},
    {Control::按钮2, {187, 96, 176, 64}},   {Control::按钮1, {3, 96, 176, 64}},
    {Control::标签1, {784, 320, 208, 24}},  {Control::编辑框20, {816, 72, 80, 20}},
    {Control::编辑框1, {816, 104, 80, 96}}, {Control::按钮_开始, {120, 256, 128, 64}},
};

// The Tab cycle from 按钮_开始 while every control is enabled.
constexpr Control kTabCycle[] = {Control::编辑框1, Control::编辑框20, Control::按钮1,
                                 Control::按钮2,   Control::按钮3,    Control::按钮4,
                                 Control::按钮5,   Control::列表框1,  Control::按钮_开始};

constexpr SIZE kOuterSizeAt96Dpi{778, 401};
constexpr wchar_t kRightVerdict[] = L"恭喜答对了";
constexpr wchar_t kWrongVerdict[] = L"答错了";
constexpr DWORD kTimeoutMs = 20000;

int failures = 0;

std::string utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  return bytes;
}

void check(bool passed, const std::string& what) {
  std::printf("%s: %s\n", passed ? "ok" : "FAILED", what.c_str());
  std::fflush(stdout);
  if (!passed) ++failures;
}

void check_text(const std::wstring& actual, const std::wstring& expected, const std::string& what) {
  check(actual == expected, what + " reads \"" + utf8(actual) + "\"" +
                                (actual == expected ? "" : ", not \"" + utf8(expected) + "\""));
}

bool wait_until(const std::function<bool()>& condition) {
  for (DWORD waited = 0; waited < kTimeoutMs; waited += 50) {
    if (condition()) return true;
    Sleep(50);
  }
  return condition();
}

std::wstring window_text(HWND window) {
  DWORD_PTR length = 0;
  SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &length);
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, kTimeoutMs, &copied);
  text.resize(copied);
  return text;
}

struct WindowSearch {
  DWORD process;
  const wchar_t* class_name;
  HWND found;
};

// A callback of EnumWindows: stops at the first shown window of the process and class searched.
BOOL CALLBACK note_window_found(HWND window, LPARAM context) {
  auto& search = *reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t name[64]{};
  GetClassNameW(window, name, 64);
  if (owner != search.process || !IsWindowVisible(window) ||
      std::wstring(name) != search.class_name) {
    return TRUE;
  }
  search.found = window;
  return FALSE;
}

// A shown top-level window of `process` with the window class `class_name`.
HWND find_window(DWORD process, const wchar_t* class_name) {
  WindowSearch search{process, class_name, nullptr};
  EnumWindows(note_window_found, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string name_of(Control control) { return std::string(quiz::control_name(control)); }

class QuizUnderTest {
 public:
  QuizUnderTest(DWORD process, HWND window)
      : process_(process), window_(window), dpi_(GetDpiForWindow(window)) {}

  HWND control(Control control) const { return GetDlgItem(window_, control_id(control)); }
  int scaled(int pixels) const { return MulDiv(pixels, static_cast<int>(dpi_), 96); }

  void check_frame() const {
    check(GetWindowTextLengthW(window_) == 0, "the title is empty");
    const LONG style = GetWindowLongW(window_, GWL_STYLE);
    check((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) && (style & WS_MINIMIZEBOX),
          "title bar, system menu, minimize box");
    check(!(style & WS_MAXIMIZEBOX) && !(style & WS_THICKFRAME),
          "no maximize box, a frame that cannot be resized");
  }

  void check_size_and_place() const {
    RECT frame_at_96{}, frame{};
    const LONG style = GetWindowLongW(window_, GWL_STYLE);
    AdjustWindowRectExForDpi(&frame_at_96, style, FALSE, 0, 96);
    AdjustWindowRectExForDpi(&frame, style, FALSE, 0, dpi_);
    const SIZE client{scaled(kOuterSizeAt96Dpi.cx - (frame_at_96.right - frame_at_96.left)),
                      scaled(kOuterSizeAt96Dpi.cy - (frame_at_96.bottom - frame_at_96.top))};
    const SIZE outer{client.cx + frame.right - frame.left, client.cy + frame.bottom - frame.top};
    RECT actual_outer{}, actual_client{};
    GetWindowRect(window_, &actual_outer);
    GetClientRect(window_, &actual_client);
    const int width = actual_outer.right - actual_outer.left;
    const int height = actual_outer.bottom - actual_outer.top;
    check(width == outer.cx && height == outer.cy,
          "outer size " + std::to_string(width) + " x " + std::to_string(height) + " at " +
              std::to_string(dpi_) + " dpi (expected " + std::to_string(outer.cx) + " x " +
              std::to_string(outer.cy) + ")");
    check(actual_client.right == client.cx && actual_client.bottom == client.cy,
          "client size " + std::to_string(actual_client.right) + " x " +
              std::to_string(actual_client.bottom));
    const int screen_width = GetSystemMetrics(SM_CXSCREEN);
    const int screen_height = GetSystemMetrics(SM_CYSCREEN);
    check(actual_outer.left == (screen_width - width) / 2 &&
              actual_outer.top == (screen_height - height) / 2,
          "centred on the " + std::to_string(screen_width) + " x " + std::to_string(screen_height) +
              " screen at " + std::to_string(actual_outer.left) + ", " +
              std::to_string(actual_outer.top));
  }

  void check_controls() const {
    for (const ExpectedControl& expected : kExpectedControls) {
      RECT place{};
      GetWindowRect(control(expected.control), &place);
      MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&place), 2);
      const Place& want = expected.place;
      check(place.left == scaled(want.left) && place.top == scaled(want.top) &&
                place.right - place.left == scaled(want.width) &&
                place.bottom - place.top == scaled(want.height),
            name_of(expected.control) + " at " + std::to_string(place.left) + ", " +
                std::to_string(place.top) + ", " + std::to_string(place.right - place.left) +
                " x " + std::to_string(place.bottom - place.top));
    }
  }

  void check_tab_cycle() const {
    HWND focus = control(Control::按钮_开始);
    std::string cycle = name_of(Control::按钮_开始);
    bool in_order = true;
    for (Control next : kTabCycle) {
      focus = GetNextDlgTabItem(window_, focus, FALSE);
      cycle += " > " + name_of(next);
      in_order = in_order && focus == control(next);
    }
    check(in_order, "Tab cycle " + cycle);
  }

  void click(Control button) const { PostMessageW(control(button), BM_CLICK, 0, 0); }

  void check_captions(const std::wstring& start, const std::wstring& question,
                      const std::vector<std::wstring>& options) const {
    check_text(window_text(control(Control::按钮_开始)), start, name_of(Control::按钮_开始));
    check_text(window_text(control(Control::按钮5)), question, name_of(Control::按钮5));
    for (std::size_t i = 0; i < options.size(); ++i) {
      const Control option = quiz::kOptionButtons[i];
      check_text(window_text(control(option)), options[i], name_of(option));
    }
  }

  void load_question() const {
    click(Control::按钮_开始);
    check(wait_until([this] { return window_text(control(Control::按钮_开始)) == L"刷新题目"; }),
          "a click on 按钮_开始 loads the question");
    check_captions(L"刷新题目", L"题目：" + kQuestion, {std::begin(kOptions), std::end(kOptions)});
    check(options_enabled(), "the options are enabled");
  }

  bool options_enabled() const {
    for (Control option : quiz::kOptionButtons) {
      if (!IsWindowEnabled(control(option))) return false;
    }
    return true;
  }

  bool options_disabled() const {
    for (Control option : quiz::kOptionButtons) {
      if (IsWindowEnabled(control(option))) return false;
    }
    return true;
  }

  struct Answer {
    std::wstring verdict;
    std::wstring history;
  };

  // Clicks `option`, checks the verdict box while it is open, closes it and returns its text with
  // the history line the answer left (both empty when no box opened).
  Answer click_answer(Control option) const {
    const int lines_before = history_count();
    click(option);
    HWND box = nullptr;
    check(wait_until([&] { return (box = find_window(process_, L"#32770")) != nullptr; }),
          "a verdict box opens");
    if (box == nullptr) return {};
    check_text(window_text(box), L"信息：", "the verdict box's title");
    Answer given{window_text(GetDlgItem(box, 0xFFFF)), {}};
    check(options_disabled(), "the four options are disabled");
    check(history_count() == lines_before, "no history line while the box is open");
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    check(wait_until([&] { return !IsWindow(box) || !IsWindowVisible(box); }),
          "OK closes the verdict box");
    check(wait_until([&] { return history_count() == lines_before + 1; }), "one history line more");
    given.history = history_line(lines_before);
    return given;
  }

  int history_count() const {
    return static_cast<int>(SendMessageW(control(Control::列表框1), LB_GETCOUNT, 0, 0));
  }

  std::wstring history_line(int index) const {
    HWND list = control(Control::列表框1);
    const auto length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (length < 0) return {};
    std::wstring line(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(line.data()));
    line.resize(static_cast<std::size_t>(length));
    return line;
  }

  // Clicks `option`, checks the verdict box and the history line it leaves.
  void answer(Control option, const std::wstring& verdict, const std::wstring& history) const {
    const Answer given = click_answer(option);
    check_text(given.verdict, verdict, "the verdict box's text");
    check_text(given.history, history, "the new history line");
    check(options_disabled(), "the options stay disabled");
  }

  // Loads whichever question the folder gives, answers it with option 1 and checks that the
  // verdict and the history line agree with the captions.
  void answer_any_question() const {
    click(Control::按钮_开始);
    check(wait_until([this] { return window_text(control(Control::按钮_开始)) == L"刷新题目"; }),
          "a click on 按钮_开始 loads a question");
    const std::wstring question = window_text(control(Control::按钮5));
    const std::wstring option = window_text(control(Control::按钮1));
    check(question.starts_with(L"题目：") && question.size() > 3 && !option.empty(),
          "a question \"" + utf8(question) + "\" with option 1 \"" + utf8(option) + "\"");
    const Answer given = click_answer(Control::按钮1);
    const bool right = given.verdict == kRightVerdict;
    check(right || given.verdict == kWrongVerdict,
          "the verdict box reads \"" + utf8(given.verdict) + "\"");
    check_text(given.history, question + L"回答：" + option + (right ? L" √" : L" ×"),
               "the new history line");
  }

  // Esc, sent to the control with the focus (the window itself when none of its controls has
  // it), closes the window.
  void press_escape() const {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(window_, nullptr), &thread);
    const HWND target = IsChild(window_, thread.hwndFocus) ? thread.hwndFocus : window_;
    check(PostMessageW(target, WM_KEYDOWN, VK_ESCAPE, 1) != 0,
          "Esc sent to " + std::string(target == window_ ? "the window" : "the focused control"));
  }

 private:
  DWORD process_;
  HWND window_;
  UINT dpi_;
};

bool write_question_file(const std::wstring& quiz_path) {
  const std::wstring folder = quiz_path.substr(0, quiz_path.find_last_of(L"\\/")) + L"\\文本";
  CreateDirectoryW(folder.c_str(), nullptr);
  std::wstring content = kQuestion + L"\r\n";
  for (const std::wstring& option : kOptions) content += option + L"\r\n";
  content += kAnswer + L"\r\n";
  const std::string bytes = utf8(content);
  HANDLE file = CreateFileW((folder + L"\\question.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool complete =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  CloseHandle(file);
  return complete;
}

// Where the quiz's question comes from: the file the check writes, or the folder as it is.
enum class Questions { written_by_check, already_there };

// Every check of the window, on the question file the check wrote.
void check_whole_window(const QuizUnderTest& under_test) {
  under_test.check_frame();
  under_test.check_size_and_place();
  under_test.check_controls();
  under_test.check_tab_cycle();
  under_test.check_captions(L"开始答题", L"", {L"", L"", L"", L""});

  under_test.load_question();
  const std::wstring asked = L"题目：" + kQuestion + L"回答：";
  under_test.answer(Control::按钮3, kRightVerdict, asked + L"7 √");
  under_test.load_question();
  under_test.answer(Control::按钮1, kWrongVerdict, asked + L"4 ×");
}

int run_checks(const PROCESS_INFORMATION& quiz, Questions questions) {
  HWND window = nullptr;
  check(wait_until([&] {
          return (window = find_window(quiz.dwProcessId, quiz_win32::kWindowClassName)) != nullptr;
        }),
        "the quiz window is shown");
  if (window == nullptr) return 1;
  const QuizUnderTest under_test(quiz.dwProcessId, window);
  if (questions == Questions::written_by_check) {
    check_whole_window(under_test);
  } else {
    under_test.answer_any_question();
  }

  under_test.press_escape();
  DWORD exit_code = STILL_ACTIVE;
  const bool ended = WaitForSingleObject(quiz.hProcess, kTimeoutMs) == WAIT_OBJECT_0 &&
                     GetExitCodeProcess(quiz.hProcess, &exit_code);
  check(ended && exit_code == 0, "Esc ends the quiz with exit code " + std::to_string(exit_code));
  return failures == 0 ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const bool any_question = argc == 3 && std::wstring(argv[1]) == L"--any-question";
  if (argc != 2 && !any_question) {
    std::fputs("usage: window_check [--any-question] QUIZ_EXE\n", stderr);
    return 2;
  }
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  const std::wstring quiz_path = argv[argc - 1];
  const Questions questions = any_question ? Questions::already_there : Questions::written_by_check;
  if (questions == Questions::written_by_check && !write_question_file(quiz_path)) {
    std::fputs("cannot write the question file beside the quiz\n", stderr);
    return 2;
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION quiz{};
  std::wstring command = L"\"" + quiz_path + L"\"";
  if (!CreateProcessW(quiz_path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &quiz)) {
    std::fputs("cannot start the quiz\n", stderr);
    return 2;
  }
  const int result = run_checks(quiz, questions);
  if (WaitForSingleObject(quiz.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(quiz.hProcess, 1);
  CloseHandle(quiz.hThread);
  CloseHandle(quiz.hProcess);
  std::printf("%s\n", result == 0 ? "all checks passed" : "some checks FAILED");
  return result;
}
