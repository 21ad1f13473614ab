#include "question_formats/workbook/number_formats/number_format.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace quiz::formats {
namespace {

struct Shown {
  const char* code;
  double value;
  const char* text;
};

// What LibreOffice 7.4 shows for each row (its CSV export of a sheet with these formats), except
// where a comment says that Excel, whose files these are, shows otherwise.
TEST(FormattedNumber, ShowsTheNumberAsTheSheetDoes) {
  const Shown rows[] = {
      // Digits, decimals, thousands and their scaling, percent.
      {"0", 12.5, "13"},
      {"0", -2.5, "-3"},
      {"0.00", 12.5, "12.50"},
      {"0.00", 2.675, "2.68"},  // from its 15 digits, not from the binary 2.67499...
      {"#,##0", 1000, "1,000"},
      {"#,##0", 1234567.891, "1,234,568"},
      {"#,##0.00", -1234.5, "-1,234.50"},
      {"#,##0.00", 0, "0.00"},
      {"0.0", 0.05, "0.1"},
      {"0.0", -0.04, "-0.0"},  // Excel keeps the sign; LibreOffice shows 0.0
      {"#.##", 0.5, ".5"},
      {"#.##", 12, "12."},
      {"0.###", 1.2, "1.2"},
      {"??.??", 1.5, " 1.5 "},
      {".00", 12.5, "12.50"},
      {"000-0000", 5551234, "555-1234"},
      {"0 \"a\" 0", 123, "12 a 3"},
      {"0,000", 5, "0,005"},
      {",0", 1234, ",1234"},
      {"#,##0,", 1234567, "1,235"},
      {"#,##0,,\"M\"", 1234567890, "1,235M"},
      {"0.00,,", 1234567, "1.23"},
      {"0%", 0.5, "50%"},
      {"0%", 0.125, "13%"},
      {"0.00%", 0.12345, "12.35%"},
      // Literals, escapes, spacing, colours, locales and currencies.
      {"\"$\"#,##0.00", -1234.5, "-$1,234.50"},
      {"\\$0.00", 3, "$3.00"},
      {"0.00\\ \"m\"", 2, "2.00 m"},
      {"\"Value: \"0", 5, "Value: 5"},
      {"_(0_)", 5, " 5 "},
      {"0*-", 5, "5"},
      {"[Red]0.00", -3.5, "-3.50"},
      {"[$-804]0.00", 3.5, "3.50"},
      {"[$¥-804]#,##0.00", 1234.5, "¥1,234.50"},
      // Sections: positive; negative; zero; text.
      {"0.00_);[Red](0.00)", -3.5, "(3.50)"},
      {"0.00_);[Red](0.00)", 3.5, "3.50 "},
      {"0;-0;\"zero\"", 0, "zero"},
      {"0;-0;\"zero\"", -0.0001, "-0"},
      {"0;-0;\"zero\"", 0.0001, "0"},
      {"0;(0)", -7, "(7)"},
      {"0;;", -7, ""},
      {"0.00;-0.00;0.00;@", -0.0, "0.00"},
      {"General;-General", -5, "-5"},
      {"General", 1234567.5, "1234567.5"},
      {"General", -0.0, "0"},
      {"General", 1.23456789012346e+17, "1.23457E+17"},
      {"General", 12345678901, "12345678901"},
      {"General", 123456789012, "1.23457E+11"},
      {"General", 1.0 / 3, "0.333333333"},
      {"General", 0.1 + 0.2, "0.3"},
      {"General", 0.0001234567, "0.000123457"},
      {"General", 0.000000001234, "1.234E-09"},
      {"General", 1e-10, "1E-10"},
      {"General", 99999999999.6, "1E+11"},
      {"General", 1e300, "1E+300"},
      {"General", -123456789012, "-1.23457E+11"},
      {"General", -1.0 / 3, "-0.333333333"},
      {"", -123456789012, "-1.23457E+11"},  // no format at all: General
      {"@", 12.5, "12.5"},
      // Scientific.
      {"0.00E+00", 12345.678, "1.23E+04"},
      {"0.00E+00", 0.000123, "1.23E-04"},
      {"0.00E+00", -12345, "-1.23E+04"},
      {"0.0E-0", 0.00012, "1.2E-4"},
      {"0.00e+00", 5, "5.00e+00"},
      {"0.0E+0", 9.96, "1.0E+1"},
      {"0E+0", 0, "0E+0"},
      {"##0.0E+0", 123456, "123.5E+3"},
      {"##0.0E+0", 0.001, "1.0E-3"},
      {"00.00E+00", 12345, "12.35E+03"},  // Excel fills both places; LibreOffice shows 01.23E+04
      // Fractions.
      {"# ?/?", 1.25, "1 1/4"},
      {"# ?/?", 0.3333333, " 1/3"},
      {"# ?/?", 0.5, " 1/2"},
      {"# ?/?", -0.25, "- 1/4"},
      {"# ?/?", 3, "3    "},
      {"# ?/?", 0.001, "0    "},
      {"# ?\?/?\?", 3.14159, "3 14/99"},
      {"# ?\?/?\?", 2.71828, "2 51/71"},
      {"# ?\?/?\?", -2.5, "-2  1/2 "},
      {"# ?\?/?\?", 0.999, "1      "},
      {"?/?", 1.5, "3/2"},
      {"?/?", 0, "0/1"},
      {"?/4", 0.6, "2/4"},
      {"# ?/8", 1.3, "1 2/8"},
      {"0 ?/100", 0.2, "0 20/100"},
      // Dates in the 1900 system, its 29 February 1900 included.
      {"yyyy-mm-dd", 45352, "2024-03-01"},
      {"yyyy-mm-dd", 1, "1900-01-01"},   // LibreOffice counts from 30 December 1899:
      {"yyyy-mm-dd", 59, "1900-02-28"},  // it is a day off below day 61
      {"yyyy-mm-dd", 60, "1900-02-29"},
      {"yyyy-mm-dd", 61, "1900-03-01"},
      {"yyyy-mm-dd", 0, "1900-01-00"},
      {"yyyy-mm-dd", 2958465, "9999-12-31"},
      {"yyyy\"年\"m\"月\"d\"日\"", 45352, "2024年3月1日"},
      {"yyyy年m月d日", 45352, "2024年3月1日"},
      {"[$-804]yyyy\"年\"m\"月\"d\"日\"", 45352, "2024年3月1日"},
      {"dddd, mmmm d, yyyy", 45352, "Friday, March 1, 2024"},
      {"ddd mmm dd yy", 45352, "Fri Mar 01 24"},
      {"mmmmm", 45352, "M"},
      {"yy", 45352, "24"},
      {"m/d", 45352, "3/1"},
      {"mm/dd", 45352, "03/01"},
      // Times, rounded to the finest unit shown.
      {"yyyy/m/d h:mm:ss", 45352.9999999, "2024/3/2 0:00:00"},
      {"yyyy-mm-dd hh:mm:ss", 45352.5, "2024-03-01 12:00:00"},
      {"h:mm:ss", 0.75001, "18:00:01"},  // Excel rounds 17:59:60.864; LibreOffice cuts it
      {"h:mm:ss.00", 0.123456789, "2:57:46.67"},
      {"hh:mm AM/PM", 0.99, "11:45 PM"},
      {"h:mm a/p", 0.25, "6:00 a"},
      {"h:m", 0.5, "12:0"},
      {"[hh]:mm", 2.5, "60:00"},
      {"[mm]:ss", 0.5, "720:00"},
      {"[ss]", 0.01, "864"},
      {"mm:ss", 0.0104167, "15:00"},
      {"h\"时\"mm\"分\"", 0.5625, "13时30分"},
      // Excel in a Chinese locale; LibreOffice does not read 上午/下午.
      {"上午/下午h\"时\"mm\"分\"", 0.5625, "下午1时30分"},
      {"上午/下午h\"时\"mm\"分\"", 0.25, "上午6时00分"},
  };
  for (const Shown& row : rows) {
    SCOPED_TRACE(std::string(row.code) + " with " + std::to_string(row.value));
    EXPECT_EQ(formatted_number(row.value, row.code), row.text);
  }
}

TEST(FormattedNumber, BuiltInFormatsAsAChineseExcelShowsThem) {
  struct Builtin {
    int id;
    double value;
    const char* text;
  };
  const Builtin rows[] = {
      {0, 12.5, "12.5"},
      {1, 12.5, "13"},
      {2, 12.5, "12.50"},
      {3, 1000, "1,000"},
      {4, -1234.5, "-1,234.50"},
      {9, 0.5, "50%"},
      {10, 0.12345, "12.35%"},
      {11, 12345.678, "1.23E+04"},
      {12, 1.25, "1 1/4"},
      {13, 3.14159, "3 14/99"},
      {14, 45352, "2024/3/1"},
      {15, 45352, "1-Mar-24"},
      {16, 45352, "1-Mar"},
      {17, 45352, "Mar-24"},
      {18, 0.5625, "1:30 PM"},
      {18, 0, "12:00 AM"},
      {19, 0.75, "6:00:00 PM"},
      {20, 0.99999, "23:59"},
      {21, 1.5, "12:00:00"},
      {22, 45352.25, "2024/3/1 6:00"},
      {27, 45352, "2024年3月"},
      {28, 45352, "3月1日"},
      {31, 45352, "2024年3月1日"},
      {32, 0.5625, "13时30分"},
      {33, 0.5625, "13时30分00秒"},
      {34, 0.5625, "下午1时30分"},
      {37, -1234, "(1,234)"},
      {38, 1234, "1,234 "},
      {39, -1234.5, "(1,234.50)"},
      {45, 0.0104167, "15:00"},
      {46, 1.5, "36:00:00"},
      {47, 0.0104167, "15:00.0"},
      {48, 12345.678, "12.3E+3"},
      {49, 12.5, "12.5"},
      {55, 0.75, "下午6时00分"},
      {57, 45352, "2024年3月"},
      {58, 45352, "3月1日"},
  };
  for (const Builtin& row : rows) {
    SCOPED_TRACE(row.id);
    const std::optional<std::string_view> code = builtin_format_code(row.id);
    ASSERT_TRUE(code);
    EXPECT_EQ(formatted_number(row.value, *code), row.text);
  }
  for (int currency : {5, 6, 7, 8, 23, 41, 59}) EXPECT_FALSE(builtin_format_code(currency));
}

TEST(FormattedNumber, The1904DateSystemCountsFromItsFirstDay) {
  EXPECT_EQ(formatted_number(0, "yyyy-mm-dd dddd", DateSystem::from_1904), "1904-01-01 Friday");
  EXPECT_EQ(formatted_number(43890, "yyyy-mm-dd", DateSystem::from_1904), "2024-03-01");
}

// What this reader cannot show as the sheet does gives nothing, for the caller to show the
// number as General and say so.
TEST(FormattedNumber, WhatCannotBeShownGivesNothing) {
  const Shown rows[] = {
      {"[>100]0;0.0", 5, ""},
      {"[DBNum1]0", 5, ""},
      {"[$-411]ge.m.d", 45352, ""},
      {"aaaa", 45352, ""},
      {"yyyy-mm-dd", -1, ""},
      {"[h]:mm:ss", -0.5, ""},
      {"yyyy-mm-dd", 2958466, ""},
      {"0;0;0;@;0", 5, ""},
      {"0", std::numeric_limits<double>::infinity(), ""},
      {"?/99999999999999999999", 0.5, ""},
  };
  for (const Shown& row : rows) {
    SCOPED_TRACE(row.code);
    EXPECT_FALSE(formatted_number(row.value, row.code));
  }
  // Bounds that keep a hostile code from costing much on each of millions of cells.
  EXPECT_FALSE(formatted_number(0.5, "?/12345"));
  EXPECT_FALSE(formatted_number(1e300, "?/?"));
  EXPECT_FALSE(formatted_number(5, std::string(2000, '0')));
}

}  // namespace
}  // namespace quiz::formats
