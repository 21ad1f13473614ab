// The converter against gumbo, an HTML5 parser of its own, on the fixtures and on random
// fragments made of the pieces where readers of HTML go wrong.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include "question_formats/moodle/html_text.h"
#include "tests/question_formats/html_pieces.h"
#include "tests/question_formats/html_reference.h"
#include "tests/question_formats/html_text_fixtures.h"

namespace quiz::formats {
namespace {

// Where gumbo 0.10.1 reads HTML otherwise than the standard does today, or the reference's text
// is plainer than the line, the fixture's text is the line's; each such fixture is named here
// with the reason.
struct KnownDifference {
  std::string_view fixture;
  const char* why;
};
constexpr KnownDifference kKnownDifferences[] = {
    {"inline tags join, blocks part words, breaks part lines",
     "the line marks a subscript as H_2O; the reference takes the text of <sub> as it stands"},
    {"noscript before any text is not shown either",
     "gumbo reads a <noscript> in the document's head as a browser with scripts turned off does, "
     "and shows its text"},
    {"a number past 2^32 is past Unicode",
     "gumbo counts a reference's number in 32 bits, so that 2^32 + 0x41 is 'A'; HTML's number has "
     "no such bound"},
    {"tags closed out of order keep the text in order",
     "gumbo's adoption agency, ending the <a> across a <p> with four elements between, gives "
     "the text of that <p> after the text that follows it; HTML keeps the two in the order "
     "they stand"},
    {"a control character is kept",
     "gumbo replaces a control character of the input with U+FFFD, where HTML keeps it and "
     "only counts it a parse error"},
};

const char* known_difference(std::string_view fixture) {
  for (const KnownDifference& difference : kKnownDifferences) {
    if (difference.fixture == fixture) return difference.why;
  }
  return nullptr;
}

TEST(TextOfHtml, GivesTheTextGumboFindsOnEachFixture) {
  for (const HtmlTextRow& row : kHtmlTexts) {
    SCOPED_TRACE(row.name);
    if (const char* why = known_difference(row.name)) {
      SCOPED_TRACE(why);
      EXPECT_NE(testing::gumbo_text(row.html), row.text);
    } else {
      EXPECT_EQ(text_of_html(row.html), testing::gumbo_text(row.html));
    }
  }
}

std::string random_fragment(std::mt19937& random) {
  std::uniform_int_distribution<std::size_t> length(0, 12);
  std::uniform_int_distribution<std::size_t> piece(0, std::size(testing::kHtmlPieces) - 1);
  std::string html;
  for (std::size_t n = length(random); n > 0; --n) html += testing::kHtmlPieces[piece(random)];
  return html;
}

TEST(TextOfHtml, GivesTheTextGumboFindsOnRandomFragments) {
  std::mt19937 random(20261213);
  for (int i = 0; i < 5000; ++i) {
    const std::string html = random_fragment(random);
    SCOPED_TRACE(html);
    ASSERT_EQ(text_of_html(html), testing::gumbo_text(html));
  }
}

}  // namespace
}  // namespace quiz::formats
