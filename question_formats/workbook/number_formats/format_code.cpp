/*
 * Splits a number format code into sections at the semicolons that no quote, bracket or escape
 * protects, and turns one section into tokens. tokens_of runs a SectionReader, which consumes its
 * view from the front one token at a time and fails the whole section on the first thing it cannot
 * show. Quotes, escapes, _ and * fills, and colour and currency brackets are reduced to literal
 * tokens here, and date letters to lower-case runs, so later stages see only the kinds they
 * render.
 */
#include "question_formats/workbook/number_formats/format_code.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "support/utf8.h"

namespace quiz::formats {
namespace {

// Case-insensitive prefix test, byte by byte, so "general" matches General.
bool starts_with_folded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

std::string lowered(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// What a [...] holds: a colour or a locale (nothing shown), a currency symbol, or an elapsed
// time; nothing for a condition or another bracket this reader does not show.
std::optional<Token> bracket_token(std::string_view inside) {
  const std::string lower = lowered(inside);
  static constexpr std::array<std::string_view, 8> kColours = {
      "black", "blue", "cyan", "green", "magenta", "red", "white", "yellow"};
  if (std::find(kColours.begin(), kColours.end(), lower) != kColours.end() ||
      lower.starts_with("color")) {
    return Token{TokenKind::literal, ""};
  }
  // The symbol runs from after the $ to the first hyphen: "$EUR-x" gives EUR; with no hyphen, npos
  // - 1 still takes the rest.
  if (lower.starts_with('$'))
    return Token{TokenKind::literal, std::string(inside.substr(1, inside.find('-') - 1))};
  // [hh], [mm], [sss]: every character is the same letter, so [hm] is no elapsed time.
  const bool one_letter = !lower.empty() && lower.find_first_not_of(lower[0]) == std::string::npos;
  if (one_letter && (lower[0] == 'h' || lower[0] == 'm' || lower[0] == 's')) {
    return Token{TokenKind::date, "[" + lower + "]"};
  }
  return std::nullopt;
}

// Splits one section of a code into tokens, or nothing when it holds what cannot be shown.
class SectionReader final {
 public:
  explicit SectionReader(std::string_view section) : rest_(section) {}

  std::optional<Tokens> tokens() {
    Tokens tokens;
    while (!rest_.empty()) {
      std::optional<Token> token = next();
      // One unshowable token discards the whole section.
      if (!token) return std::nullopt;
      tokens.push_back(std::move(*token));
    }
    return tokens;
  }

 private:
  std::optional<Token> next() {
    const char c = rest_[0];
    if (c == '"') return quoted();
    if (c == '\\') return Token{TokenKind::literal, std::string(take_char_after(1))};
    if (c == '_' || c == '*') {  // _x: a space as wide as x; *x: x repeated to fill the cell
      // _x gives one space whatever x is; *x gives nothing, as there is no cell width to fill.
      take_char_after(1);
      return Token{TokenKind::literal, c == '_' ? " " : ""};
    }
    if (c == '[') return bracket();
    if (c == '0' || c == '#' || c == '?') return simple(TokenKind::digit);
    if (c == '.') return simple(TokenKind::point);
    if (c == ',') return simple(TokenKind::comma);
    if (c == '%') return simple(TokenKind::percent);
    if (c == '/') return simple(TokenKind::slash);
    if (c == '@') return simple(TokenKind::text);
    // Tried before the letter rules below, which would fail on A; the text keeps its case as
    // written.
    for (std::string_view am_pm : {"AM/PM", "A/P", "上午/下午"}) {
      if (starts_with_folded(rest_, am_pm))
        return Token{TokenKind::am_pm, std::string(take(am_pm.size()))};
    }
    if (starts_with_folded(rest_, "General"))
      return Token{TokenKind::general, std::string(take(7))};
    // E is an exponent only with a sign after it; a bare E falls to the letter rule and fails.
    if ((c == 'E' || c == 'e') && rest_.size() > 1 && (rest_[1] == '+' || rest_[1] == '-')) {
      return Token{TokenKind::exponent, std::string(take(2))};
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Runs are matched case-insensitively and stored in lower case, so YYYY becomes yyyy.
    if (std::string_view("ymdhs").find(lower) != std::string_view::npos) return date_run(lower);
    // Other letters stand for what this reader does not show: eras, Buddhist years, ...
    if (std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
    return Token{TokenKind::literal, std::string(take(utf8_step(rest_, 0)))};
  }

  std::string_view take(std::size_t count) {
    const std::string_view taken = rest_.substr(0, count);
    rest_.remove_prefix(taken.size());
    return taken;
  }

  // Drops `skip` bytes and gives the character after them.
  std::string_view take_char_after(std::size_t skip) {
    take(skip);
    return take(utf8_step(rest_, 0));
  }

  Token simple(TokenKind kind) { return {kind, std::string(take(1))}; }

  Token quoted() {
    const std::size_t end = rest_.find('"', 1);
    // An unclosed quote takes the rest of the section: with npos, substr(1, npos) runs to the end.
    const std::string text(rest_.substr(1, end == std::string_view::npos ? end : end - 1));
    take(end == std::string_view::npos ? rest_.size() : end + 1);
    return {TokenKind::literal, text};
  }

  std::optional<Token> bracket() {
    const std::size_t end = rest_.find(']');
    if (end == std::string_view::npos) return std::nullopt;
    // take(end + 1) consumes everything through the ], and substr drops both brackets: [Red] gives
    // Red.
    const std::string_view inside = take(end + 1).substr(1, end - 1);
    return bracket_token(inside);
  }

  Token date_run(char letter) {
    std::size_t length = 0;
    while (length < rest_.size() &&
           std::tolower(static_cast<unsigned char>(rest_[length])) == letter) {
      ++length;
    }
    take(length);
    return {TokenKind::date, std::string(length, letter)};
  }

  std::string_view rest_;
};

}  // namespace

std::vector<std::string_view> sections_of(std::string_view code) {
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  bool in_quotes = false;
  bool in_brackets = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    // A quote inside brackets does not toggle quoting, and brackets inside quotes are passed over
    // by the continue.
    if (c == '"' && !in_brackets) {
      in_quotes = !in_quotes;
    } else if (in_quotes) {
      continue;
    } else if (c == '\\' || c == '_' || c == '*') {
      // Passes over the escaped or filling character, so an escaped ; or quote neither splits nor
      // toggles.
      ++i;
    } else if (c == '[' || c == ']') {
      // Brackets do not nest: any ] ends bracket mode.
      in_brackets = c == '[';
    } else if (c == ';' && !in_brackets) {
      sections.push_back(code.substr(start, i - start));
      start = i + 1;
    }
  }
  // The last section is always added, so "0;" gives two sections, the second empty.
  sections.push_back(code.substr(start));
  return sections;
}

std::optional<Tokens> tokens_of(std::string_view section) {
  return SectionReader(section).tokens();
}

}  // namespace quiz::formats
