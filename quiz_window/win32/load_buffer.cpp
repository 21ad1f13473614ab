#include "quiz_window/win32/load_buffer.h"

#include <string>

#include "quiz_window/win32/display_text.h"

namespace quiz_win32 {
namespace {

std::wstring window_text(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

}  // namespace

const quiz::Text& LoadBuffer::content() const {
  if (typed_since_read_) {
    content_ = text_from_typed(window_text(edit_));
    typed_since_read_ = false;
  }
  return content_;
}

void LoadBuffer::set_content(const quiz::Text& content) {
  content_ = content;
  typed_since_read_ = false;
  content_changed();
}

void LoadBuffer::append_content(const quiz::Text& addition) {
  content();  // takes in what was typed, if anything
  content_ += addition;
  content_changed();
}

void LoadBuffer::on_focus() {
  if (!control_current_) show_content();
}

void LoadBuffer::on_change() {
  if (!replacing_) typed_since_read_ = true;
}

void LoadBuffer::content_changed() {
  control_current_ = false;
  if (GetFocus() == edit_) show_content();
}

void LoadBuffer::show_content() {
  replacing_ = true;
  SetWindowTextW(edit_, display_string(content_).c_str());
  replacing_ = false;
  control_current_ = true;
}

}  // namespace quiz_win32
