#pragma once
// The few declarations of an element's inline style (its style attribute) that change the text a
// browser shows: whether it is shown at all, whether it parts words as a block, whether its letters
// change case, and whether it is underlined (an underlined gap is a blank to fill in). Every other
// declaration, and any this reader cannot make out, is left as if it were not there.

#include <optional>
#include <string_view>

namespace quiz::formats {

enum class Display { none, block, inline_ };
enum class Visibility { visible, hidden };
enum class TextTransform { none, uppercase, lowercase, capitalize };

struct InlineStyle {
  std::optional<Display> display{};
  std::optional<Visibility> visibility{};
  std::optional<TextTransform> text_transform{};
  bool underline{};
};

// Reads a style attribute's declarations ("display: none; color: red"), the last of a property
// winning as in CSS, letter case and "!important" aside.
InlineStyle read_inline_style(std::string_view declarations);

}  // namespace quiz::formats
