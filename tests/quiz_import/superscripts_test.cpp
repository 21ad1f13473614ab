/*
 * Tests scripted, which writes text as superscript or subscript. When every character has a
 * Unicode script form, each is written in that form and spaces are dropped; otherwise the whole
 * text is wrapped as ^(…) or _(…).
 */
#include "quiz_import/superscripts.h"

#include <gtest/gtest.h>

namespace quiz::import {
namespace {

TEST(Scripted, UsesUnicodesCharactersWhereEachHasOneElseMarksTheText) {
  struct Row {
    const char* text;
    Script script;
    const char* written;
  };
  // In "2y" the 2 has a subscript form but y has none, so the whole is written "_(2y)", with no
  // part turned into ₂.
  const Row rows[] = {
      {"2", Script::superscript, "²"},
      {"-3", Script::superscript, "⁻³"},
      {"−1", Script::superscript, "⁻¹"},  // a minus sign, U+2212
      {"n + 1", Script::superscript, "ⁿ⁺¹"},
      {"(x=0)", Script::superscript, "⁽ˣ⁼⁰⁾"},
      {"2", Script::subscript, "₂"},
      {"i", Script::subscript, "ᵢ"},
      {"max", Script::subscript, "ₘₐₓ"},
      {"2³", Script::superscript, "²³"},  // a superscript inside another
      {"q", Script::superscript, "^(q)"},
      {"b", Script::subscript, "_(b)"},
      {"X", Script::superscript, "^(X)"},
      {"2y", Script::subscript, "_(2y)"},
      {"½", Script::superscript, "^(½)"},
      {"", Script::superscript, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(scripted(row.text, row.script), row.written);
  }
}

}  // namespace
}  // namespace quiz::import
