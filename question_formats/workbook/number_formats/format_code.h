#pragma once
// A number format code read into tokens, for number_format.h: the sections of a code, and each
// section's placeholders, literals and date parts. Quotes, backslashes, _ (a space as wide as a
// character) and * (a fill) are resolved into literals here; colours and locales become empty
// literals, a currency bracket its symbol.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quiz::formats {

enum class TokenKind {
  literal,   // text shown as it is
  digit,     // 0, # or ?
  point,     // .
  comma,     // a thousands separator, or a scaling by 1000
  percent,   // %
  exponent,  // E+, E-, e+ or e-
  slash,     // the / of a fraction, or a literal / in a date
  general,   // General
  text,      // @
  date,      // a run of y, m, d, h or s, in lower case, or [h], [mm], [ss], ...
  am_pm,     // AM/PM, A/P or 上午/下午, as written
};

struct Token {
  TokenKind kind{};
  std::string text{};
};

using Tokens = std::vector<Token>;

// The sections of a code, split at the semicolons that are not quoted, escaped or in brackets.
std::vector<std::string_view> sections_of(std::string_view code);

// The tokens of one section; nothing when it holds what cannot be shown (a condition such as
// [>100], [DBNum1], an era or another letter that is no date part).
std::optional<Tokens> tokens_of(std::string_view section);

}  // namespace quiz::formats
