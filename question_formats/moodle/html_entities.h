#pragma once
// HTML's named character references (&amp;, &times;, &frac12;, ...), made from the list of the
// HTML standard by make_html_entities.py. A name ends with its ';', or has none for the legacy
// names HTML also reads without it (both "amp;" and "amp" are there).

#include <cstddef>
#include <string_view>

namespace quiz::formats {

struct NamedCharacter {
  std::string_view name{};  // without the '&'
  char32_t first{};
  char32_t second{};  // 0 for the names that stand for one character
};

inline constexpr std::size_t kNamedCharacterCount = 2231;
inline constexpr std::size_t kLongestCharacterName = 32;  // with its ';'

// Sorted by name, byte by byte.
extern const NamedCharacter kNamedCharacters[kNamedCharacterCount];

}  // namespace quiz::formats
