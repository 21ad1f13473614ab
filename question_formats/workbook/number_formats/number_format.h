#pragma once
// A number as a spreadsheet cell shows it under a number format code: the codes an .xlsx keeps in
// xl/styles.xml, or a built-in format's id. What is shown: digit placeholders (0 # ?), thousands
// separators and scaling commas, decimals, percent, scientific notation, fractions, quoted and
// escaped literals, up to four sections (positive; negative; zero; text), and dates and times in
// the 1900 or the 1904 date system, including the 1900 system's day 60, 29 February 1900, which
// never was. Colours and locale brackets change nothing in the text and are passed over.
//
// A code that holds what this reader cannot show as the spreadsheet would (a condition such as
// [>100], a locale's own digits such as [DBNum1], an era, a date outside the years 1900 to 9999)
// gives nothing, so that the caller can show the number as General and say so.

#include <optional>
#include <string>
#include <string_view>

#include "question_formats/workbook/number_formats/date_format.h"

namespace quiz::formats {

// The code of the built-in format `id`, as Excel in a Chinese locale shows it (14 is
// yyyy/m/d there); nothing for an id that has no code of its own in every locale, such as the
// currencies 5 to 8.
std::optional<std::string_view> builtin_format_code(int id);

// `value` as the General format shows it in a cell of the usual width, as Excel and LibreOffice
// do: from its 15 significant digits, in at most 11 characters, with a point (1234567.5,
// 0.333333333) while that keeps as many significant digits as an exponent would, else with an
// exponent (1.23457E+17, 1.234E-09).
std::string general_text(double value);

// `value` as the format `code` shows it; nothing when the code holds what this reader cannot show.
std::optional<std::string> formatted_number(double value, std::string_view code,
                                            DateSystem dates = DateSystem::from_1900);

}  // namespace quiz::formats
