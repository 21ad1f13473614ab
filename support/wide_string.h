#pragma once
// UTF-8 and the UTF-16 of Windows' wide-character calls. Paths cross the file services as UTF-8
// and become UTF-16 only at the system call; the window's texts pass through UTF-8 on their way
// between GB18030 and what Windows shows.

#include <optional>
#include <string>
#include <string_view>

namespace quiz {

// Invalid UTF-8 becomes U+FFFD.
std::wstring utf16_from_utf8(std::string_view utf8);

// Nothing for UTF-16 that holds a surrogate without its partner, which no UTF-8 can stand for.
std::optional<std::string> utf8_from_utf16(std::wstring_view utf16);

// The same, but each lone surrogate becomes U+FFFD: for what the user typed.
std::string utf8_from_utf16_lossy(std::wstring_view utf16);

}  // namespace quiz
