/*
 * Turns an item's number into the marker text a browser draws before it in an ordered list, and
 * maps an <ol>'s type attribute to a numbering. list_marker picks letters or Roman numerals when
 * asked, and falls back to decimal digits when that form has no way to write the number.
 */
#include "question_formats/moodle/list_markers.h"

#include <algorithm>

namespace quiz::formats {
namespace {

// Larger numbers, and any below 1, are written in decimal instead.
constexpr long long kLargestRoman = 3999;

// a, b, ... z, aa, ab, ...: letters that count from 1 with no zero.
std::string alphabetic(long long number, char a) {
  std::string letters;
  // Bijective base 26, with no zero digit: 28 gives (27 % 26) 'b', then (27 / 26) 1 gives 'a',
  // reversed to "ab".
  for (; number > 0; number = (number - 1) / 26) {
    letters += static_cast<char>(a + (number - 1) % 26);
  }
  std::reverse(letters.begin(), letters.end());
  return letters;
}

std::string roman(long long number, bool upper) {
  struct Numeral {
    int value;
    const char* letters;
  };
  constexpr Numeral kNumerals[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"},
                                   {90, "xc"},  {50, "l"},   {40, "xl"}, {10, "x"},   {9, "ix"},
                                   {5, "v"},    {4, "iv"},   {1, "i"}};
  std::string letters;
  for (const Numeral& numeral : kNumerals) {
    // Greedy from the largest value down: 1994 gives m, cm, xc, iv.
    for (; number >= numeral.value; number -= numeral.value) letters += numeral.letters;
  }
  if (upper) {
    // The table holds only lower-case letters, so shifting each one to upper case is enough.
    for (char& c : letters) c = static_cast<char>(c - 'a' + 'A');
  }
  return letters;
}

}  // namespace

ListNumbering numbering_of_type(std::string_view type) {
  if (type == "a") return ListNumbering::lower_alpha;
  if (type == "A") return ListNumbering::upper_alpha;
  if (type == "i") return ListNumbering::lower_roman;
  if (type == "I") return ListNumbering::upper_roman;
  return ListNumbering::decimal;
}

std::string list_marker(ListNumbering numbering, long long number) {
  const bool roman_fits = number >= 1 && number <= kLargestRoman;
  switch (numbering) {
    case ListNumbering::bullet:
      return "•";
    case ListNumbering::lower_alpha:
    case ListNumbering::upper_alpha:
      // Breaking out of the switch falls through to the decimal form at the end.
      if (number < 1) break;
      return alphabetic(number, numbering == ListNumbering::lower_alpha ? 'a' : 'A') + ".";
    case ListNumbering::lower_roman:
    case ListNumbering::upper_roman:
      if (!roman_fits) break;
      return roman(number, numbering == ListNumbering::upper_roman) + ".";
    case ListNumbering::decimal:
      break;
  }
  return std::to_string(number) + ".";
}

}  // namespace quiz::formats
