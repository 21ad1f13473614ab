/*
 * Checks that read_inline_style reads a style attribute's declarations into the four properties
 * that change shown text (display, visibility, text-transform and underline), and ignores every
 * other declaration.
 */
#include "question_formats/moodle/html_styles.h"

#include <gtest/gtest.h>

namespace quiz::formats {
namespace {

TEST(ReadInlineStyle, TakesTheDeclarationsThatChangeTheText) {
  struct Row {
    const char* declarations;
    InlineStyle style;
  };
  // Property names and values are read in any case, with spaces and !important allowed, and the
  // last declaration of a property wins. inline-block counts as inline and flex as block.
  // contents, an empty value, a value that is no decoration line, and declarations without a colon
  // leave the field unset.
  const Row rows[] = {
      {"display:none", {Display::none}},
      {" DISPLAY : None !important ; color: red", {Display::none}},
      {"display: block; display: inline", {Display::inline_}},
      {"display: inline-block", {Display::inline_}},
      {"display: flex", {Display::block}},
      {"display: contents", {}},
      {"display:", {}},
      {"visibility: hidden", {{}, Visibility::hidden}},
      {"visibility: collapse", {{}, Visibility::hidden}},
      {"visibility: visible", {{}, Visibility::visible}},
      {"text-transform: uppercase", {{}, {}, TextTransform::uppercase}},
      {"text-transform: none", {{}, {}, TextTransform::none}},
      {"text-decoration: underline dotted", {{}, {}, {}, true}},
      {"text-decoration-line: overline underline", {{}, {}, {}, true}},
      {"text-decoration: underlined", {}},
      {"color: red; font-weight: bold", {}},
      {"display none; visibility", {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.declarations);
    const InlineStyle style = read_inline_style(row.declarations);
    // Each field is compared on its own, so a failure names the property that was read wrongly.
    EXPECT_EQ(style.display, row.style.display);
    EXPECT_EQ(style.visibility, row.style.visibility);
    EXPECT_EQ(style.text_transform, row.style.text_transform);
    EXPECT_EQ(style.underline, row.style.underline);
  }
}

}  // namespace
}  // namespace quiz::formats
