#pragma once
// The font the quiz draws its window, its history and its message boxes with: the system's GUI
// font for the letters it has, and Noto Sans CJK SC for Chinese characters and every other
// character the system font lacks.
//
// Qt turns to the next family of a font only for a character the first one does not map. A font
// that maps a character to an empty glyph draws it as a blank, and no other family is tried: the
// CJK family must therefore draw every character of GBK itself. Noto Sans CJK SC does (WenQuanYi
// Micro Hei leaves ℃, Ⅴ and pinyin vowels such as ǎ blank; WenQuanYi Zen Hei leaves ゝ and ゞ).

#include <QFont>

namespace quiz_qt {

inline constexpr const char* kChineseFontFamily = "Noto Sans CJK SC";

// `system_font` with the CJK family after its own.
QFont window_font(const QFont& system_font);

}  // namespace quiz_qt
