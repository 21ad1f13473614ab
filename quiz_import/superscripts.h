#pragma once
// Superscripts and subscripts on one line of plain text. A browser raises or lowers the text of
// <sup> and <sub>; plain text has only the characters Unicode gives that meaning: the digits, + -
// = ( ) and some lower-case letters (x², 10⁻³, H₂O, xⁿ, aᵢ). Text with any other character is
// written with the mark that plain mathematics uses and its text in parentheses: x^(q),
// a_(max), so that what was raised or lowered still reads apart from what follows it.

#include <string>
#include <string_view>

namespace quiz::import {

enum class Script { superscript, subscript };

// `text` (UTF-8, one line) as raised or lowered text: in Unicode's characters when each of its
// characters but spaces has one (the spaces are then dropped, as "n + 1" raised is "ⁿ⁺¹"), else
// as "^(text)" or "_(text)". Empty text stays empty.
std::string scripted(std::string_view text, Script script);

}  // namespace quiz::import
