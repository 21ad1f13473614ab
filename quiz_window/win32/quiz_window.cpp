#include "quiz_window/win32/quiz_window.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "quiz_window/win32/caption_button.h"
#include "quiz_window/win32/chinese_font.h"
#include "quiz_window/win32/control_ids.h"
#include "quiz_window/win32/display_text.h"
#include "quiz_window/win32/dpi_functions.h"
#include "quiz_window/win32/resource_ids.h"
#include "support/fatal_error.h"
#include "support/text_literal.h"

namespace quiz_win32 {
namespace {

using quiz::Control;
using quiz::operator""_gb;

// The kinds of child window that show the controls.
enum class Kind { caption_button, answer_label, load_buffer, unused_edit, history };

// Places and outer sizes in the client area, in pixels at 96 dots per inch.
struct Place {
  int left;
  int top;
  int width;
  int height;
};

// One row per control, in the Tab order: Windows moves the focus through child windows in the
// order they were made, skipping disabled ones, and 标签1, last, takes no focus. 标签1 and the two
// edit boxes lie beyond the right edge on purpose: they hold state, or nothing, and are never seen.
struct ControlRow {
  Control control;
  Kind kind;
  Place place;
};
constexpr ControlRow kControls[] = {
    {Control::按钮_开始, Kind::caption_button, {120, 256, 128, 64}},
    {Control::编辑框1, Kind::load_buffer, {816, 104, 80, 96}},
    {Control::编辑框20, Kind::unused_edit, {816, 72, 80, 20}},
    {Control::按钮1, Kind::caption_button, {3, 96, 176, 64}},
    {Control::按钮2, Kind::caption_button, {187, 96, 176, 64}},
    {Control::按钮3, Kind::caption_button, {3, 168, 176, 64}},
    {Control::按钮4, Kind::caption_button, {187, 168, 176, 64}},
    {Control::按钮5, Kind::caption_button, {3, 0, 360, 88}},
    {Control::列表框1, Kind::history, {371, 1, 397, 367}},
    {Control::标签1, Kind::answer_label, {784, 320, 208, 24}},
};

static_assert(quiz::one_row_per_control(kControls), "kControls needs exactly one row per control");

constexpr const ControlRow& row_of(Control control) {
  return quiz::row_of_control(kControls, control);
}

struct ChildClass {
  const wchar_t* name;
  DWORD style;
  DWORD extended_style;
};

ChildClass child_class(Kind kind) {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  switch (kind) {
    case Kind::caption_button:
      return {L"BUTTON", kChild | WS_TABSTOP | BS_OWNERDRAW, 0};
    case Kind::answer_label:
      // Its window text stays empty: a screen reader reads a label out wherever it lies, which
      // would give the answer away. The caption is kept by the window.
      return {L"STATIC", kChild | SS_LEFT | SS_NOPREFIX, 0};
    case Kind::load_buffer:
      return {L"EDIT",
              kChild | WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
              WS_EX_CLIENTEDGE};
    case Kind::unused_edit:
      return {L"EDIT", kChild | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case Kind::history:
      // Unsorted, one selection at most, rows exactly as high as set, tabs expanded; a vertical
      // scroll bar when the rows do not fit, and none across: wide rows are cut off.
      return {L"LISTBOX", kChild | WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_USETABSTOPS,
              WS_EX_CLIENTEDGE};
  }
  return {};
}

// A fixed frame with a title bar, system menu, close and minimize boxes, and no maximize box.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr SIZE kOuterSizeAt96Dpi{778, 401};

int scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

// The outer size at `dpi`: the client area that makes 778 × 401 at 96 dots per inch, scaled,
// with the frame Windows draws at `dpi` around it.
SIZE outer_size(UINT dpi) {
  const SIZE frame_at_96_dpi = frame_size_for_dpi(kWindowStyle, 96);
  const SIZE frame = frame_size_for_dpi(kWindowStyle, dpi);
  return {scaled(kOuterSizeAt96Dpi.cx - frame_at_96_dpi.cx, dpi) + frame.cx,
          scaled(kOuterSizeAt96Dpi.cy - frame_at_96_dpi.cy, dpi) + frame.cy};
}

UniqueIcon load_icon(int size_metric, UINT dpi) {
  const int size = system_metric_for_dpi(size_metric, dpi);
  return UniqueIcon(
      static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(QUIZ_ICON_ID),
                                    IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

// Each row one pixel taller than the font's own row height.
int history_row_height(HWND list, HFONT font) {
  HDC context = GetDC(list);
  TEXTMETRICW metrics{};
  {
    const SelectedObject selected(context, font);
    GetTextMetricsW(context, &metrics);
  }
  ReleaseDC(list, context);
  return metrics.tmHeight + 1;
}

bool is_action_button(Control control) {
  return control == Control::按钮_开始 ||
         std::find(quiz::kOptionButtons.begin(), quiz::kOptionButtons.end(), control) !=
             quiz::kOptionButtons.end();
}

const quiz::Text kNoText{};

}  // namespace

QuizWindow::~QuizWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

bool QuizWindow::create() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = kWindowClassName;
  if (RegisterClassExW(&window_class) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    return false;
  }
  // Made at the primary screen's origin, so it has that screen's scale from the start.
  CreateWindowExW(0, kWindowClassName, L"", kWindowStyle, 0, 0, 0, 0, nullptr, nullptr, instance,
                  this);
  if (window_ == nullptr) return false;
  dpi_ = dpi_of_window(window_);
  button_theme_.reset(OpenThemeData(window_, L"BUTTON"));
  create_controls();
  if (std::find(controls_.begin(), controls_.end(), nullptr) != controls_.end()) return false;
  apply_scale();
  place_centred();
  set_caption(Control::按钮_开始, "开始答题"_gb);
  set_caption(Control::标签1, "标签"_gb);
  return true;
}

void QuizWindow::create_controls() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  for (const ControlRow& row : kControls) {
    const ChildClass kind = child_class(row.kind);
    HWND control = CreateWindowExW(
        kind.extended_style, kind.name, L"", kind.style, 0, 0, 0, 0, window_,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(control_id(row.control))), instance, nullptr);
    controls_[quiz::control_index(row.control)] = control;
  }
  HWND edit = control_window(Control::编辑框1);
  load_buffer_.attach(edit);
  // No limit on the length of either edit box's content.
  SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);
  SendMessageW(control_window(Control::编辑框20), EM_SETLIMITTEXT, 0, 0);
}

void QuizWindow::apply_scale() {
  UniqueFont font = make_chinese_font(dpi_);
  for (HWND control : controls_) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  }
  font_ = std::move(font);  // the controls no longer use the old font
  for (const ControlRow& row : kControls) {
    SetWindowPos(control_window(row.control), nullptr, scaled(row.place.left, dpi_),
                 scaled(row.place.top, dpi_), scaled(row.place.width, dpi_),
                 scaled(row.place.height, dpi_), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  HWND list = control_window(Control::列表框1);
  SendMessageW(list, LB_SETITEMHEIGHT, 0, history_row_height(list, font_.get()));
  large_icon_ = load_icon(SM_CXICON, dpi_);
  small_icon_ = load_icon(SM_CXSMICON, dpi_);
  SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(large_icon_.get()));
  SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_.get()));
  InvalidateRect(window_, nullptr, TRUE);
}

void QuizWindow::place_centred() {
  const SIZE size = outer_size(dpi_);
  MONITORINFO screen{};
  screen.cbSize = sizeof screen;
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &screen);
  const RECT& area = screen.rcMonitor;
  // Integer division truncates toward zero, also when the screen is smaller than the window.
  const int left = area.left + (area.right - area.left - size.cx) / 2;
  const int top = area.top + (area.bottom - area.top - size.cy) / 2;
  SetWindowPos(window_, nullptr, left, top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void QuizWindow::open() {
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  SetFocus(control_window(Control::按钮_开始));
}

bool QuizWindow::handle_key(const MSG& message) {
  if (message.message != WM_KEYDOWN || window_ == nullptr) return false;
  if (message.hwnd != window_ && !IsChild(window_, message.hwnd)) return false;
  switch (message.wParam) {
    case VK_ESCAPE:
      SendMessageW(window_, WM_CLOSE, 0, 0);
      return true;
    case VK_TAB:
      move_focus(GetKeyState(VK_SHIFT) < 0);
      return true;
    case VK_RETURN:
      // A line break in 编辑框1; nothing anywhere else, since no button is a default button.
      return message.hwnd != control_window(Control::编辑框1);
    default:
      return false;
  }
}

void QuizWindow::move_focus(bool backward) {
  HWND focus = GetFocus();
  if (!IsChild(window_, focus)) focus = nullptr;
  if (HWND next = GetNextDlgTabItem(window_, focus, backward ? TRUE : FALSE)) SetFocus(next);
  // The focus is now moved by keyboard, so it is shown.
  SendMessageW(window_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

LRESULT CALLBACK QuizWindow::window_procedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<QuizWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<QuizWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->window_ = nullptr;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  return self->on_message(message, wparam, lparam);
}

LRESULT QuizWindow::on_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      on_command(LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_DRAWITEM:
      on_draw_item(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_ACTIVATE:
      on_activate(wparam);
      return 0;
    case WM_DPICHANGED:
      on_dpi_changed(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_GETMINMAXINFO:
      on_get_min_max_info(*reinterpret_cast<MINMAXINFO*>(lparam));
      return 0;
    case WM_THEMECHANGED:
      button_theme_.reset(OpenThemeData(window_, L"BUTTON"));
      return 0;
    case WM_CLOSE:
      on_close();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window_, message, wparam, lparam);
  }
}

void QuizWindow::on_command(int id, int code) {
  const std::optional<Control> control = control_of_id(id);
  if (!control) return;
  if (*control == Control::编辑框1) {
    if (code == EN_SETFOCUS) load_buffer_.on_focus();
    if (code == EN_CHANGE) load_buffer_.on_change();
  } else if (code == BN_CLICKED && is_action_button(*control)) {
    actions_.clicked(*control);
  }
}

void QuizWindow::on_draw_item(const DRAWITEMSTRUCT& item) {
  const std::optional<Control> control = control_of_id(static_cast<int>(item.CtlID));
  if (!control) return;
  draw_caption_button(item, shown_captions_[quiz::control_index(*control)], font_.get(),
                      button_theme_.get());
}

void QuizWindow::on_activate(WPARAM state) {
  if (LOWORD(state) == WA_INACTIVE) {
    HWND focus = GetFocus();
    focus_when_deactivated_ = IsChild(window_, focus) ? focus : nullptr;
    return;
  }
  HWND focus = focus_when_deactivated_;
  if (focus == nullptr || !IsWindowEnabled(focus))
    focus = GetNextDlgTabItem(window_, nullptr, FALSE);
  if (focus != nullptr) SetFocus(focus);
}

void QuizWindow::on_dpi_changed(UINT dpi, const RECT& suggested) {
  dpi_ = dpi;
  apply_scale();
  SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void QuizWindow::on_get_min_max_info(MINMAXINFO& limits) const {
  // Windows keeps a window within the screen's size unless told otherwise; the quiz window keeps
  // its size on a smaller screen and extends past its edges.
  const SIZE size = outer_size(dpi_);
  limits.ptMaxTrackSize.x = std::max<LONG>(limits.ptMaxTrackSize.x, size.cx);
  limits.ptMaxTrackSize.y = std::max<LONG>(limits.ptMaxTrackSize.y, size.cy);
}

void QuizWindow::on_close() {
  // Once a fatal run-time error is raised, nothing done on the window has any effect; the error
  // box alone ends the program.
  if (quiz::fatal_error_raised()) return;
  DestroyWindow(window_);
}

HWND QuizWindow::control_window(Control control) const {
  return controls_[quiz::control_index(control)];
}

const quiz::Text& QuizWindow::caption(Control control) const {
  return captions_[quiz::control_index(control)];
}

void QuizWindow::set_caption(Control control, const quiz::Text& caption) {
  const std::size_t index = quiz::control_index(control);
  captions_[index] = caption;
  if (row_of(control).kind != Kind::caption_button) return;
  // The window text is what screen readers and other programs read; the drawing uses the same.
  shown_captions_[index] = shown_string(caption);
  SetWindowTextW(controls_[index], shown_captions_[index].c_str());
  InvalidateRect(controls_[index], nullptr, FALSE);
}

void QuizWindow::set_state(Control control, quiz::ButtonState state) {
  if (row_of(control).kind != Kind::caption_button) return;
  EnableWindow(control_window(control), state == quiz::ButtonState::enabled ? TRUE : FALSE);
}

const quiz::Text& QuizWindow::content(Control control) const {
  return control == Control::编辑框1 ? load_buffer_.content() : kNoText;
}

void QuizWindow::set_content(Control control, const quiz::Text& content) {
  if (control == Control::编辑框1) load_buffer_.set_content(content);
}

void QuizWindow::append_content(Control control, const quiz::Text& addition) {
  if (control == Control::编辑框1) load_buffer_.append_content(addition);
}

void QuizWindow::add_item(Control control, const quiz::Text& item) {
  if (control != Control::列表框1) return;
  const std::wstring shown = shown_string(item);
  SendMessageW(control_window(control), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
}

}  // namespace quiz_win32
