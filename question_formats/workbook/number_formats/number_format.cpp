#include "question_formats/workbook/number_formats/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "question_formats/workbook/number_formats/date_format.h"
#include "question_formats/workbook/number_formats/format_code.h"

namespace quiz::formats {
namespace {

// A number is shown from its 15 significant digits, as spreadsheets keep it, so that 2.675 shown
// with two decimals is 2.68 and not the 2.67 of its binary value; percent and scaling commas
// move the point without any binary arithmetic.

// 0.<digits> × 10^point, without leading or trailing zeros; no digits for zero.
struct Decimal {
  std::string digits{};
  int point{};
};

Decimal without_trailing_zeros(Decimal number) {
  while (!number.digits.empty() && number.digits.back() == '0') number.digits.pop_back();
  if (number.digits.empty()) number.point = 0;
  return number;
}

Decimal decimal_of(double magnitude) {
  if (magnitude == 0) return {};
  char text[32];
  const char* end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 14).ptr;
  const std::string_view shown(text, static_cast<std::size_t>(end - text));  // d.ddde+XX
  const std::size_t e = shown.find('e');
  int exponent{};
  const std::size_t sign = e + 1;
  std::from_chars(shown.data() + sign + 1, end, exponent);
  if (shown[sign] == '-') exponent = -exponent;
  return without_trailing_zeros(
      {std::string(1, shown[0]) + std::string(shown.substr(2, e - 2)), exponent + 1});
}

// The characters General may take, as in a cell of the usual width.
constexpr int kGeneralWidth = 11;

// `value` rounded to the 15 significant digits that spreadsheets keep.
double kept_digits(double value) {
  char text[32];
  const char* end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14).ptr;
  double kept = value;
  std::from_chars(text, end, kept);
  return kept;
}

// The digits of a shown number, from its first one that is not zero, up to its exponent.
int significant_digits(std::string_view shown) {
  shown = shown.substr(0, shown.find('E'));
  const std::size_t first = shown.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  return static_cast<int>(std::count_if(shown.begin() + static_cast<std::ptrdiff_t>(first),
                                        shown.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// Trailing zeros after a point dropped, and the point with them when nothing follows it.
std::string without_trailing_decimals(std::string shown) {
  if (shown.find('.') == std::string::npos) return shown;
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

// `value` with as many decimals as the width leaves; nothing when its whole part does not fit.
std::optional<std::string> general_with_point(double value) {
  const double magnitude = std::fabs(value);
  const int whole_digits =
      magnitude < 1 ? 1 : static_cast<int>(std::floor(std::log10(magnitude))) + 1;
  if (whole_digits > kGeneralWidth) return std::nullopt;
  const int decimals = std::max(0, kGeneralWidth - whole_digits - 1);
  char text[400];
  char* end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr;
  std::string shown = without_trailing_decimals(std::string(text, end));
  if (static_cast<int>(shown.size()) > kGeneralWidth) return std::nullopt;  // rounded up a digit
  return shown;
}

// `value` as d.ddddE+XX in the width: five decimals at most, fewer for a long exponent.
std::string general_with_exponent(double value) {
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  const int exponent_width = std::abs(exponent) >= 100 ? 5 : 4;  // E+XX or E+XXX
  const int decimals = kGeneralWidth - 2 - exponent_width;
  char text[32];
  char* end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, decimals).ptr;
  const std::string shown(text, end);
  const std::size_t e = shown.find('e');
  return without_trailing_decimals(shown.substr(0, e)) + "E" + shown.substr(e + 1);
}

Decimal shifted(Decimal number, int places) {
  if (!number.digits.empty()) number.point += places;
  return number;
}

// Rounded half away from zero to `decimals` places after the point.
Decimal rounded(Decimal number, int decimals) {
  const int keep = number.point + decimals;
  if (keep < 0) return {};
  if (static_cast<std::size_t>(keep) >= number.digits.size()) return number;
  const bool up = number.digits[static_cast<std::size_t>(keep)] >= '5';
  number.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    std::size_t at = number.digits.size();
    while (at > 0 && number.digits[at - 1] == '9') number.digits[--at] = '0';
    if (at == 0) {  // every digit was a 9: the number becomes 1 in the next place up
      number.digits = "1";
      ++number.point;
    } else {
      ++number.digits[at - 1];
    }
  }
  return without_trailing_zeros(std::move(number));
}

// The digits before the point, none for a number below 1.
std::string integer_digits(const Decimal& number) {
  if (number.point <= 0) return {};
  std::string digits = number.digits.substr(0, static_cast<std::size_t>(number.point));
  digits.resize(static_cast<std::size_t>(number.point), '0');
  return digits;
}

// The first `decimals` digits after the point.
std::string fraction_digits(const Decimal& number, int decimals) {
  std::string digits;
  for (int i = 0; i < decimals; ++i) {
    const int at = number.point + i;
    const bool held = at >= 0 && static_cast<std::size_t>(at) < number.digits.size();
    digits += held ? number.digits[static_cast<std::size_t>(at)] : '0';
  }
  return digits;
}

using TokenSpan = std::span<const Token>;

// Excel takes codes of up to 255 characters; a longer one is refused here, so that a hostile
// code cannot make each of millions of cells slow to show.
constexpr std::size_t kLongestCode = 1024;
// Beyond this, a whole number and a fraction's numerator no longer fit the arithmetic.
constexpr double kLargestFraction = 1e15;
constexpr std::size_t kMostDenominatorDigits = 4;

bool has(TokenSpan tokens, TokenKind kind) {
  return std::any_of(tokens.begin(), tokens.end(),
                     [kind](const Token& token) { return token.kind == kind; });
}

std::size_t first(TokenSpan tokens, TokenKind kind) {
  const auto found = std::find_if(tokens.begin(), tokens.end(),
                                  [kind](const Token& token) { return token.kind == kind; });
  return static_cast<std::size_t>(found - tokens.begin());
}

// Where the digits of a plain number go.
struct Layout {
  std::size_t point{};       // the point's token, or the end
  std::size_t last_digit{};  // the last placeholder's token, or the end when there is none
  int integer_places{};      // placeholders before the point
  std::string decimals{};    // the placeholders after it, in order
  bool grouped{};            // a comma between placeholders before the point
  int scaling{};             // commas after the last placeholder, each a division by 1000
  int percents{};
};

// What a comma at `at` does: divides by 1000 after the last placeholder, groups thousands
// between placeholders before the point, and is shown as it is anywhere else.
enum class Comma { scales, groups, shown, dropped };

Comma comma_at(TokenSpan tokens, const Layout& layout, std::size_t at) {
  if (at > layout.last_digit) return Comma::scales;
  if (at > layout.point) return Comma::dropped;
  return has(tokens.first(at), TokenKind::digit) ? Comma::groups : Comma::shown;
}

Layout layout_of(TokenSpan tokens) {
  Layout layout;
  layout.point = first(tokens, TokenKind::point);
  layout.last_digit = tokens.size();
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != TokenKind::digit) continue;
    layout.last_digit = i;
    if (i < layout.point) ++layout.integer_places;
    if (i > layout.point) layout.decimals += tokens[i].text;
  }
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind == TokenKind::percent) ++layout.percents;
    if (tokens[i].kind != TokenKind::comma) continue;
    const Comma comma = comma_at(tokens, layout, i);
    layout.scaling += comma == Comma::scales ? 1 : 0;
    layout.grouped = layout.grouped || comma == Comma::groups;
  }
  return layout;
}

// What a placeholder shows where the number has no digit: 0 a zero, ? a space, # nothing.
std::string padding(char placeholder) {
  return placeholder == '0' ? "0" : placeholder == '?' ? " " : "";
}

// The digits that the integer placeholder `place` (from 0 at the units) shows; the leftmost one
// shows every higher digit too.
std::string integer_place(const std::string& whole, char placeholder, int place, bool leftmost,
                          bool grouped) {
  const int length = static_cast<int>(whole.size());
  std::string shown;
  for (int at = leftmost ? std::max(length - 1, place) : place; at >= place; --at) {
    const std::string digit = at < length
                                  ? std::string(1, whole[static_cast<std::size_t>(length - 1 - at)])
                                  : padding(placeholder);
    shown += digit;
    if (grouped && at > 0 && at % 3 == 0 && !digit.empty() && digit != " ") shown += ',';
  }
  return shown;
}

// What each decimal placeholder shows: trailing zeros are dropped under #, spaces under ?.
std::vector<std::string> decimal_places(const std::string& digits, const std::string& decimals) {
  std::vector<std::string> shown;
  for (char digit : digits) shown.emplace_back(1, digit);
  for (std::size_t at = digits.size(); at-- > 0 && digits[at] == '0' && decimals[at] != '0';) {
    shown[at] = padding(decimals[at]);
  }
  return shown;
}

// `number`, rounded already, placed into the placeholders of `tokens`, with their literals.
std::string placed(const Decimal& number, TokenSpan tokens, const Layout& layout) {
  const std::string whole = integer_digits(number);
  const int decimal_count = static_cast<int>(layout.decimals.size());
  const std::vector<std::string> decimals =
      decimal_places(fraction_digits(number, decimal_count), layout.decimals);
  std::string shown;
  int integer_index = 0;
  std::size_t decimal_index = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    if (token.kind == TokenKind::digit && i < layout.point) {
      shown += integer_place(whole, token.text[0], layout.integer_places - 1 - integer_index,
                             integer_index == 0, layout.grouped);
      ++integer_index;
    } else if (token.kind == TokenKind::digit) {
      shown += decimals[decimal_index++];
    } else if (token.kind == TokenKind::point) {
      // Without a placeholder before the point, the whole number still shows before it.
      shown += (layout.integer_places == 0 ? whole : "") + ".";
    } else if (token.kind != TokenKind::comma || comma_at(tokens, layout, i) == Comma::shown) {
      shown += token.text;
    }
  }
  return shown;
}

std::string plain_text(double magnitude, TokenSpan tokens) {
  const Layout layout = layout_of(tokens);
  const Decimal number = shifted(decimal_of(magnitude), 2 * layout.percents - 3 * layout.scaling);
  return placed(rounded(number, static_cast<int>(layout.decimals.size())), tokens, layout);
}

bool has_placeholder(TokenSpan tokens, char placeholder) {
  return std::any_of(tokens.begin(), tokens.end(), [placeholder](const Token& token) {
    return token.kind == TokenKind::digit && token.text[0] == placeholder;
  });
}

// The power of ten that scientific notation shows: the mantissa fills the placeholders before
// the point, or, when they hold a #, the exponent is a multiple of their number (##0.0E+0 shows
// 123456 as 123.5E+3).
int exponent_for(const Decimal& number, const Layout& layout, bool engineering) {
  if (number.digits.empty()) return 0;
  const int magnitude = number.point - 1;
  const int places = layout.integer_places;
  if (!engineering) return magnitude - (places - 1);
  return (magnitude >= 0 ? magnitude / places : (magnitude - places + 1) / places) * places;
}

std::string exponent_text(const std::string& written, int exponent, int width) {
  const std::string sign = exponent < 0 ? "-" : written[1] == '+' ? "+" : "";
  std::string digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(digits.size()) < width)
    digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
  return written[0] + sign + digits;
}

std::string literal_text(TokenSpan tokens) {
  std::string shown;
  for (const Token& token : tokens) shown += token.text;
  return shown;
}

std::optional<std::string> scientific_text(double magnitude, TokenSpan tokens) {
  const std::size_t e = first(tokens, TokenKind::exponent);
  const TokenSpan mantissa = tokens.first(e);
  const Layout layout = layout_of(mantissa);
  if (layout.integer_places == 0) return std::nullopt;
  std::size_t exponent_end = e + 1;
  while (exponent_end < tokens.size() && tokens[exponent_end].kind == TokenKind::digit)
    ++exponent_end;
  const bool engineering =
      layout.integer_places > 1 && has_placeholder(mantissa.first(layout.point), '#');
  const int decimals = static_cast<int>(layout.decimals.size());
  Decimal number = shifted(decimal_of(magnitude), 2 * layout.percents);
  int exponent = exponent_for(number, layout, engineering);
  Decimal shown = rounded(shifted(number, -exponent), decimals);
  if (static_cast<int>(integer_digits(shown).size()) > layout.integer_places) {
    // Rounding carried into a new digit (9.96 as 0.0E+0): the exponent grows.
    number = shifted(shown, exponent);
    exponent = exponent_for(number, layout, engineering);
    shown = rounded(shifted(number, -exponent), decimals);
  }
  return placed(shown, mantissa, layout) +
         exponent_text(tokens[e].text, exponent, static_cast<int>(exponent_end - e - 1)) +
         literal_text(tokens.subspan(exponent_end));
}

// A fraction's parts: the placeholders of the whole number (none in ?/?), the numerator's, and
// the denominator's code: placeholders (the most digits it may have) or a fixed number (?/8).
struct FractionLayout {
  std::size_t whole_end{};  // after the whole number's last placeholder; 0 without one
  std::size_t numerator{};  // the numerator's first placeholder
  std::size_t slash{};
  std::size_t end{};  // after the denominator
  std::string denominator{};
  bool fixed{};
};

bool is_denominator_part(const Token& token) {
  return token.kind == TokenKind::digit ||
         (token.kind == TokenKind::literal && token.text.size() == 1 &&
          std::isdigit(static_cast<unsigned char>(token.text[0])));
}

std::optional<FractionLayout> fraction_layout_of(TokenSpan tokens) {
  FractionLayout layout;
  layout.slash = first(tokens, TokenKind::slash);
  layout.numerator = layout.slash;
  while (layout.numerator > 0 && tokens[layout.numerator - 1].kind == TokenKind::digit)
    --layout.numerator;
  for (layout.end = layout.slash + 1;
       layout.end < tokens.size() && is_denominator_part(tokens[layout.end]); ++layout.end) {
    layout.denominator += tokens[layout.end].text;
  }
  if (layout.numerator == layout.slash || layout.denominator.empty() ||
      layout.denominator.size() > kMostDenominatorDigits)
    return std::nullopt;
  layout.fixed = tokens[layout.slash + 1].kind == TokenKind::literal;
  for (std::size_t i = 0; i < layout.numerator; ++i) {
    if (tokens[i].kind == TokenKind::digit) layout.whole_end = i + 1;
  }
  return layout;
}

struct Fraction {
  long long numerator{};
  long long denominator{1};
};

// The fraction nearest to `part` with a denominator of at most `most`, found from the
// continued fraction of `part`: its last convergent within the bound, or the semiconvergent
// after it when that is nearer.
Fraction nearest_fraction(double part, long long most) {
  Fraction before{0, 1};
  Fraction last{1, 0};
  for (double rest = part;;) {
    const double whole = std::floor(rest);
    if (static_cast<double>(before.denominator) + whole * static_cast<double>(last.denominator) >
        static_cast<double>(most))
      break;
    const auto term = static_cast<long long>(whole);
    before = std::exchange(last, Fraction{before.numerator + term * last.numerator,
                                          before.denominator + term * last.denominator});
    if (rest - whole < 1e-12) break;
    rest = 1 / (rest - whole);
  }
  const long long steps = (most - before.denominator) / last.denominator;
  const Fraction semiconvergent{before.numerator + steps * last.numerator,
                                before.denominator + steps * last.denominator};
  const auto error = [part](const Fraction& f) {
    return std::fabs(part - static_cast<double>(f.numerator) / static_cast<double>(f.denominator));
  };
  return error(semiconvergent) < error(last) ? semiconvergent : last;
}

// The fraction for `part`: over the denominator the layout fixes (?/8), or the nearest one with
// at most as many digits as the denominator's placeholders.
Fraction fraction_for(double part, const FractionLayout& layout) {
  if (layout.fixed) {
    const long long denominator = std::max(1LL, std::stoll(layout.denominator));
    return {std::llround(part * static_cast<double>(denominator)), denominator};
  }
  return nearest_fraction(part,
                          static_cast<long long>(std::pow(10, layout.denominator.size())) - 1);
}

std::size_t shown_width(TokenSpan tokens) {
  std::size_t width = 0;
  for (const Token& token : tokens) {
    width +=
        token.kind != TokenKind::literal
            ? 1
            : static_cast<std::size_t>(std::count_if(token.text.begin(), token.text.end(),
                                                     [](char c) { return (c & 0xC0) != 0x80; }));
  }
  return width;
}

std::string integer_text(long long number, TokenSpan tokens) {
  return placed(decimal_of(static_cast<double>(number)), tokens, layout_of(tokens));
}

// The denominator's digits; under ? placeholders, spaces after them fill the width.
std::string denominator_text(long long denominator, const FractionLayout& layout) {
  if (layout.fixed) return layout.denominator;
  std::string digits = std::to_string(denominator);
  if (layout.denominator.find('?') != std::string::npos &&
      digits.size() < layout.denominator.size())
    digits.resize(layout.denominator.size(), ' ');
  return digits;
}

std::optional<std::string> fraction_text(double magnitude, TokenSpan tokens) {
  const std::optional<FractionLayout> layout = fraction_layout_of(tokens);
  if (!layout || magnitude >= kLargestFraction) return std::nullopt;
  const bool has_whole = layout->whole_end > 0;
  long long whole = has_whole ? static_cast<long long>(std::floor(magnitude)) : 0;
  Fraction fraction = fraction_for(magnitude - static_cast<double>(whole), *layout);
  if (has_whole && fraction.numerator == fraction.denominator) ++whole, fraction.numerator = 0;
  const std::string rest = literal_text(tokens.subspan(layout->end));
  if (!has_whole) {
    // Zero has no digit for its placeholders to show, yet shows as 0/1.
    const std::string numerator =
        fraction.numerator == 0 ? "0"
                                : integer_text(fraction.numerator, tokens.first(layout->slash));
    return numerator + "/" + denominator_text(fraction.denominator, *layout) + rest;
  }
  const std::string whole_text = integer_text(whole, tokens.first(layout->whole_end));
  const TokenSpan after_whole =
      tokens.subspan(layout->whole_end, layout->numerator - layout->whole_end);
  if (fraction.numerator == 0) {
    // A whole number: the fraction's place is left blank, so that columns of them line up.
    const TokenSpan blank = tokens.subspan(layout->whole_end, layout->end - layout->whole_end);
    return (whole_text.empty() ? "0" : whole_text) + std::string(shown_width(blank), ' ') + rest;
  }
  return whole_text + literal_text(after_whole) +
         integer_text(fraction.numerator,
                      tokens.subspan(layout->numerator, layout->slash - layout->numerator)) +
         "/" + denominator_text(fraction.denominator, *layout) + rest;
}

// A section with General or @: the number as General shows it, among the literals.
std::optional<std::string> general_section_text(double magnitude, TokenSpan tokens) {
  if (has(tokens, TokenKind::digit)) return std::nullopt;
  std::string shown;
  for (const Token& token : tokens) {
    const bool number = token.kind == TokenKind::general || token.kind == TokenKind::text;
    shown += number ? general_text(magnitude) : token.text;
  }
  return shown;
}

std::optional<std::string> number_section_text(double magnitude, TokenSpan tokens) {
  if (has(tokens, TokenKind::general) || has(tokens, TokenKind::text))
    return general_section_text(magnitude, tokens);
  if (has(tokens, TokenKind::slash)) return fraction_text(magnitude, tokens);
  if (has(tokens, TokenKind::exponent)) return scientific_text(magnitude, tokens);
  return plain_text(magnitude, tokens);
}

// The section that shows `value`: the first for positive numbers (and for all, when alone), the
// second for negative ones, without their sign, the third for zero.
struct Section {
  std::string_view code{};
  double magnitude{};
  bool minus{};  // a negative number in a section of its own shows a minus sign before it
};

Section section_for(double value, const std::vector<std::string_view>& sections) {
  const double magnitude = std::fabs(value);
  if (value < 0 && sections.size() >= 2) return {sections[1], magnitude, false};
  if (value == 0 && sections.size() >= 3) return {sections[2], magnitude, false};
  return {sections[0], magnitude, value < 0};
}

// The dates and times of a Chinese locale, which several built-in ids share.
constexpr std::string_view kYearMonth = R"(yyyy"年"m"月")";
constexpr std::string_view kMonthDay = R"(m"月"d"日")";
constexpr std::string_view kYearMonthDay = R"(yyyy"年"m"月"d"日")";
constexpr std::string_view kHourMinute = R"(h"时"mm"分")";
constexpr std::string_view kHourMinuteSecond = R"(h"时"mm"分"ss"秒")";
constexpr std::string_view kHalfDayHourMinute = R"(上午/下午h"时"mm"分")";
constexpr std::string_view kHalfDayHourMinuteSecond = R"(上午/下午h"时"mm"分"ss"秒")";

constexpr std::pair<int, std::string_view> kBuiltinFormats[] = {
    {0, "General"},
    {1, "0"},
    {2, "0.00"},
    {3, "#,##0"},
    {4, "#,##0.00"},
    {9, "0%"},
    {10, "0.00%"},
    {11, "0.00E+00"},
    {12, "# ?/?"},
    {13,
     "# ??"
     "/??"},  // split, so that no ??/ reads as a trigraph
    {14, "yyyy/m/d"},
    {15, "d-mmm-yy"},
    {16, "d-mmm"},
    {17, "mmm-yy"},
    {18, "h:mm AM/PM"},
    {19, "h:mm:ss AM/PM"},
    {20, "h:mm"},
    {21, "h:mm:ss"},
    {22, "yyyy/m/d h:mm"},
    {27, kYearMonth},
    {28, kMonthDay},
    {29, kMonthDay},
    {30, "m-d-yy"},
    {31, kYearMonthDay},
    {32, kHourMinute},
    {33, kHourMinuteSecond},
    {34, kHalfDayHourMinute},
    {35, kHalfDayHourMinuteSecond},
    {36, kYearMonth},
    {37, "#,##0 ;(#,##0)"},
    {38, "#,##0 ;[Red](#,##0)"},
    {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"},
    {45, "mm:ss"},
    {46, "[h]:mm:ss"},
    {47, "mm:ss.0"},
    {48, "##0.0E+0"},
    {49, "@"},
    {50, kYearMonth},
    {51, kMonthDay},
    {52, kYearMonth},
    {53, kMonthDay},
    {54, kMonthDay},
    {55, kHalfDayHourMinute},
    {56, kHalfDayHourMinuteSecond},
    {57, kYearMonth},
    {58, kMonthDay},
};

}  // namespace

std::optional<std::string_view> builtin_format_code(int id) {
  for (const auto& [builtin, code] : kBuiltinFormats) {
    if (builtin == id) return code;
  }
  return std::nullopt;
}

std::string general_text(double value) {
  if (value == 0) return "0";  // a negative zero too, as spreadsheets show it
  // The sign stands before the number as General shows its magnitude, as a code of General puts
  // it, so that a cell without a format and one formatted General show the same text.
  if (value < 0) return "-" + general_text(-value);
  const double kept = kept_digits(value);
  const std::optional<std::string> fixed = general_with_point(kept);
  const std::string exponent = general_with_exponent(kept);
  if (fixed && significant_digits(*fixed) >= significant_digits(exponent)) return *fixed;
  return exponent;
}

std::optional<std::string> formatted_number(double value, std::string_view code, DateSystem dates) {
  if (!std::isfinite(value)) return std::nullopt;
  if (code.empty()) return general_text(value);
  if (code.size() > kLongestCode) return std::nullopt;
  const std::vector<std::string_view> sections = sections_of(code);
  if (sections.size() > 4) return std::nullopt;
  const Section section = section_for(value, sections);
  const std::optional<Tokens> tokens = tokens_of(section.code);
  if (!tokens) return std::nullopt;
  if (is_date_section(*tokens)) {
    // A spreadsheet fills the cell with # for a date or time before day 0.
    if (section.minus) return std::nullopt;
    return date_text(section.magnitude, *tokens, dates);
  }
  std::optional<std::string> shown = number_section_text(section.magnitude, *tokens);
  if (shown && section.minus) shown->insert(0, "-");
  return shown;
}

}  // namespace quiz::formats
