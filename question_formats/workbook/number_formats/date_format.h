#pragma once
// A serial number of days shown as a date and time, for number_format.h: the section of a code
// that holds date or time parts. Day 1 of the 1900 system is 1 January 1900 and day 60 is
// 29 February 1900, a day that never was but that spreadsheets keep for the sake of Lotus 1-2-3;
// day 0 of the 1904 system is 1 January 1904. Times are rounded to the finest unit shown
// (a second, or the tenths to thousandths of ss.000), as spreadsheets round them. Month and day
// names are English, as without a locale bracket.

#include <optional>
#include <string>

#include "question_formats/workbook/number_formats/format_code.h"

namespace quiz::formats {

// Which day a serial number counts from: the 1900 system of Windows spreadsheets, or the 1904
// system of old Macintosh ones.
enum class DateSystem { from_1900, from_1904 };

// True when `tokens` show a date or a time.
bool is_date_section(const Tokens& tokens);

// `serial` as `tokens` show it; nothing for a negative serial, one past 9999-12-31, or a token
// that has no place in a date (a digit placeholder other than the decimals of seconds, ...).
std::optional<std::string> date_text(double serial, const Tokens& tokens, DateSystem dates);

}  // namespace quiz::formats
