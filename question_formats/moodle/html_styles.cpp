/*
 * Reads an HTML style attribute into the few properties that change the text shown: display,
 * visibility, text-transform and underlining. read_inline_style splits the declarations on ';' and
 * ':' and normalizes both halves. apply then sets a field only for a value it recognizes, so a
 * later declaration overrides an earlier one, and an unknown value leaves the field as it was.
 */
#include "question_formats/moodle/html_styles.h"

#include <string>

namespace quiz::formats {
namespace {

bool is_css_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// `text` without white space at either end, in lower case, and without a trailing "!important".
std::string normalized(std::string_view text) {
  std::string lowered;
  // Only ASCII letters are lowered; other bytes, including UTF-8, stay as they are.
  for (const char c : text) lowered += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  // Everything from the first '!' is dropped, so "Block !important" becomes "block" after
  // trimming.
  if (const std::size_t bang = lowered.find('!'); bang != std::string::npos) {
    lowered.erase(bang);
  }
  const std::size_t from = lowered.find_first_not_of(" \t\n\r\f");
  if (from == std::string::npos) return {};
  const std::size_t to = lowered.find_last_not_of(" \t\n\r\f");
  return lowered.substr(from, to - from + 1);
}

// Whether `value`, a list of words, holds `word`.
bool has_word(std::string_view value, std::string_view word) {
  for (std::size_t at = value.find(word); at != std::string_view::npos;
       at = value.find(word, at + 1)) {
    const bool starts = at == 0 || is_css_space(value[at - 1]);
    const std::size_t end = at + word.size();
    if (starts && (end == value.size() || is_css_space(value[end]))) return true;
  }
  return false;
}

// The display of a value: the outer display of CSS's keywords, as a browser lays out the text.
std::optional<Display> display_of(std::string_view value) {
  if (value == "none") return Display::none;
  // contents, an empty value and the global keywords return nothing, which leaves any earlier
  // display in place.
  if (value == "contents") return std::nullopt;
  if (value.starts_with("inline") || value == "ruby" || value == "ruby-text") {
    return Display::inline_;
  }
  if (value.empty() || value == "initial" || value == "inherit" || value == "unset") {
    return std::nullopt;
  }
  return Display::block;  // block, flex, grid, table, list-item, flow-root and their kin
}

std::optional<Visibility> visibility_of(std::string_view value) {
  if (value == "hidden" || value == "collapse") return Visibility::hidden;
  if (value == "visible") return Visibility::visible;
  return std::nullopt;
}

std::optional<TextTransform> text_transform_of(std::string_view value) {
  if (value == "uppercase") return TextTransform::uppercase;
  if (value == "lowercase") return TextTransform::lowercase;
  if (value == "capitalize") return TextTransform::capitalize;
  if (value == "none") return TextTransform::none;
  return std::nullopt;
}

void apply(InlineStyle& style, std::string_view property, std::string_view value) {
  if (property == "display") {
    if (const auto display = display_of(value)) style.display = display;
  } else if (property == "visibility") {
    if (const auto visibility = visibility_of(value)) style.visibility = visibility;
  } else if (property == "text-transform") {
    if (const auto transform = text_transform_of(value)) style.text_transform = transform;
  } else if (property == "text-decoration" || property == "text-decoration-line") {
    // Unlike the others, this always assigns, so "text-decoration: none" after an underline clears
    // it.
    style.underline = has_word(value, "underline");
  }
}

}  // namespace

InlineStyle read_inline_style(std::string_view declarations) {
  InlineStyle style;
  while (!declarations.empty()) {
    const std::size_t end = declarations.find(';');
    const std::string_view declaration = declarations.substr(0, end);
    declarations =
        end == std::string_view::npos ? std::string_view{} : declarations.substr(end + 1);
    const std::size_t colon = declaration.find(':');
    // A declaration without a colon is skipped, such as the empty one after a trailing ';'.
    if (colon == std::string_view::npos) continue;
    // Only the first colon splits, so a value may itself hold colons.
    apply(style, normalized(declaration.substr(0, colon)),
          normalized(declaration.substr(colon + 1)));
  }
  return style;
}

}  // namespace quiz::formats
