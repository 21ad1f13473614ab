/*
 * These tests check how scripted writes a superscript or subscript as plain text. Only a
 * superscript made of the digits 1, 2 and 3 becomes raised characters; the spaces between those
 * digits are dropped. Anything else, and every subscript, is marked with ^ or _. The text goes in
 * parentheses when it is longer than one character. Empty text gives empty text.
 */
#include "question_formats/moodle/superscripts.h"

#include <gtest/gtest.h>

namespace quiz::formats {
namespace {

TEST(Scripted, RaisesTheDigitsEveryFontDrawsAndMarksTheRest) {
  struct Row {
    const char* text;
    Script script;
    const char* written;
  };
  const Row rows[] = {
      {"2", Script::superscript, "²"},      {"1 2 3", Script::superscript, "¹²³"},
      {"2³", Script::superscript, "²³"},  // a superscript inside another
      {"n", Script::superscript, "^n"},     {"中", Script::superscript, "^中"},
      {"-3", Script::superscript, "^(-3)"}, {"n + 1", Script::superscript, "^(n + 1)"},
      {"4", Script::superscript, "^4"},     {"2", Script::subscript, "_2"},
      {"i", Script::subscript, "_i"},       {"max", Script::subscript, "_(max)"},
      {"", Script::superscript, ""},        {"", Script::subscript, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(scripted(row.text, row.script), row.written);
  }
}

}  // namespace
}  // namespace quiz::formats
