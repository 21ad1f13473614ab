#pragma once
// The marks a browser draws before list items, as text: "1." "2." for an ordered list, in the
// letters or Roman numerals its type asks for, and a bullet for any other item.

#include <string>
#include <string_view>

namespace quiz::formats {

enum class ListNumbering { bullet, decimal, lower_alpha, upper_alpha, lower_roman, upper_roman };

// The numbering that an <ol>'s type attribute asks for ("1", "a", "A", "i", "I"); decimal for
// any other.
ListNumbering numbering_of_type(std::string_view type);

// The mark of the item numbered `number`, without the space after it. Letters and Roman
// numerals have no form for every number; those take decimal digits, as a browser does.
std::string list_marker(ListNumbering numbering, long long number);

}  // namespace quiz::formats
