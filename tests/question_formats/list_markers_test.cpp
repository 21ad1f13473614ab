/*
 * Checks that list_marker writes an item's marker in the numbering that numbering_of_type reads
 * from a list's type attribute, falling back to digits wherever that numbering has no form for the
 * number.
 */
#include "question_formats/moodle/list_markers.h"

#include <gtest/gtest.h>

namespace quiz::formats {
namespace {

TEST(ListMarker, NumbersAsTheListsTypeAsksAndInDigitsWhereItHasNoForm) {
  struct Row {
    const char* type;
    long long number;
    const char* marker;
  };
  // An empty or unknown type numbers in digits. Letters count on with no zero, so 27 is "aa" and
  // 703 (676 + 26 + 1) is "AAA". Roman numerals cover 1 to 3999 only; zero, negative numbers and
  // 4000 fall back to digits.
  const Row rows[] = {
      {"1", 3, "3."},   {"", 0, "0."},           {"1", -2, "-2."},          {"a", 1, "a."},
      {"a", 26, "z."},  {"a", 27, "aa."},        {"A", 703, "AAA."},        {"a", 0, "0."},
      {"i", 4, "iv."},  {"i", 1994, "mcmxciv."}, {"I", 3999, "MMMCMXCIX."}, {"I", 4000, "4000."},
      {"i", -1, "-1."}, {"x", 5, "5."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.type) + " " + std::to_string(row.number));
    EXPECT_EQ(list_marker(numbering_of_type(row.type), row.number), row.marker);
  }
  // A bullet list gives the same mark whatever the item's number.
  EXPECT_EQ(list_marker(ListNumbering::bullet, 7), "•");
}

}  // namespace
}  // namespace quiz::formats
