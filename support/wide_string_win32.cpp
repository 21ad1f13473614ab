#include <windows.h>

#include <climits>

#include "support/wide_string.h"

namespace quiz {
namespace {

// The system calls count in int; nothing the quiz converts comes near that, and a longer string
// is cut rather than overflowing the count.
int call_length(std::size_t size) { return size > INT_MAX ? INT_MAX : static_cast<int>(size); }

std::optional<std::string> to_utf8(std::wstring_view utf16, DWORD flags) {
  if (utf16.empty()) return std::string{};
  const int length = call_length(utf16.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, flags, utf16.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return std::nullopt;
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, flags, utf16.data(), length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

}  // namespace

std::wstring utf16_from_utf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int length = call_length(utf8.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  if (size <= 0) return {};
  std::wstring utf16(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, utf16.data(), size);
  return utf16;
}

std::optional<std::string> utf8_from_utf16(std::wstring_view utf16) {
  return to_utf8(utf16, WC_ERR_INVALID_CHARS);
}

std::string utf8_from_utf16_lossy(std::wstring_view utf16) {
  return to_utf8(utf16, 0).value_or(std::string{});
}

}  // namespace quiz
