#pragma once
// Superscripts and subscripts on one line of plain text. A browser raises or lowers the text of
// <sup> and <sub>; a line has only characters. Unicode has raised and lowered forms of the digits,
// signs and some letters, but the quiz's Chinese font (Noto Sans CJK SC, and under Wine the same
// face standing in for Microsoft YaHei and SimSun) has glyphs only for the raised ¹ ² ³ of
// Latin-1: the others show as empty boxes in the Windows window. So a superscript of those digits
// alone is written with them (x², 10³), and every other one with the mark of plain mathematics,
// as TeX writes it: one character after '^' or '_' (x^n, a_i, H_2O), more in parentheses
// (10^(-3), a_(max), 2^(n + 1)).

#include <string>
#include <string_view>

namespace quiz::formats {

enum class Script { superscript, subscript };

// `text` (UTF-8, one line, no white space at either end) as raised or lowered text. Empty text
// stays empty.
std::string scripted(std::string_view text, Script script);

}  // namespace quiz::formats
