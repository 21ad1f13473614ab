#include "quiz_window/win32/chinese_font.h"

#include <cwchar>

#include "quiz_window/win32/dpi_functions.h"

namespace quiz_win32 {
namespace {

// The faces tried, in this order. The system's message font (Segoe UI or Tahoma) has no Chinese
// characters, and the faces Windows falls back on for them depend on the system's language:
// often a Japanese one.
constexpr const wchar_t* kChineseFaces[] = {
    // Windows' interface face for Simplified Chinese from Windows 8 on.
    L"Microsoft YaHei UI",
    // The same design for documents, on Windows Vista and 7.
    L"Microsoft YaHei",
    // The classic Simplified Chinese face, on every Windows with East Asian fonts.
    L"SimSun",
};

// A callback of EnumFontFamiliesExW, called for each font found: the first one is enough.
int CALLBACK note_font_found(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool face_installed(const wchar_t* face) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(wanted.lfFaceName, face, LF_FACESIZE - 1);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, note_font_found, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

}  // namespace

UniqueFont make_chinese_font(UINT dpi) {
  LOGFONTW font{};
  if (!message_font_for_dpi(font, dpi)) font.lfHeight = -MulDiv(9, static_cast<int>(dpi), 72);
  // With the character set and no face, Windows picks a face that has the Chinese characters.
  font.lfCharSet = GB2312_CHARSET;
  font.lfFaceName[0] = L'\0';
  for (const wchar_t* face : kChineseFaces) {
    if (!face_installed(face)) continue;
    wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    break;
  }
  return UniqueFont(CreateFontIndirectW(&font));
}

}  // namespace quiz_win32
