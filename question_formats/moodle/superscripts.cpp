#include "question_formats/moodle/superscripts.h"

#include <optional>
#include <utility>

namespace quiz::formats {
namespace {

// The raised digits that every font of the quiz draws.
struct RaisedDigit {
  char plain;
  std::string_view raised;
};
constexpr RaisedDigit kRaisedDigits[] = {{'1', "¹"}, {'2', "²"}, {'3', "³"}};

// The text in raised digits, those raised already (by a <sup> inside) kept, or nothing when a
// character has no raised digit. Spaces are dropped, as between the digits of an exponent.
std::optional<std::string> in_raised_digits(std::string_view text) {
  std::string written;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    bool found = false;
    for (const RaisedDigit& digit : kRaisedDigits) {
      if (text[at] == digit.plain || text.substr(at).starts_with(digit.raised)) {
        written += digit.raised;
        at += text[at] == digit.plain ? 1 : digit.raised.size();
        found = true;
        break;
      }
    }
    if (!found) return std::nullopt;
  }
  return written;
}

// Whether `text` is one character of UTF-8: a lead byte and its continuation bytes.
bool is_one_character(std::string_view text) {
  std::size_t leads = 0;
  for (const char c : text) leads += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return leads == 1;
}

}  // namespace

std::string scripted(std::string_view text, Script script) {
  if (text.empty()) return {};
  if (script == Script::superscript) {
    if (auto raised = in_raised_digits(text)) return *std::move(raised);
  }
  const std::string mark = script == Script::superscript ? "^" : "_";
  if (is_one_character(text)) return mark + std::string(text);
  return mark + "(" + std::string(text) + ")";
}

}  // namespace quiz::formats
