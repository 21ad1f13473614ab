/*
 * Checks text_of_html against the shared fixture table and against cases of its own: nesting past
 * the deepest element it builds, references inside attributes, and marking a long superscript. It
 * also checks that read_html finds elements that show pictures or sound, only where they are real
 * tags.
 */
#include "question_formats/moodle/html_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/question_formats/html_text_fixtures.h"

namespace quiz::formats {
namespace {

// Every fixture row must match exactly; the same table is also run against gumbo elsewhere.
TEST(TextOfHtml, IsTheTextABrowserShowsOnOneLine) {
  for (const HtmlTextRow& row : kHtmlTexts) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(text_of_html(row.html), row.text);
  }
}

std::string repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Elements nest and end as HTML's tree builder has them, also past the depth a browser builds,
// and their attributes are read with their references; a text longer than an exponent is marked.
TEST(TextOfHtml, NestsElementsAndReadsAttributesAsHtmlDoes) {
  // 300 characters ending in a space; the expected superscript drops that last space.
  const std::string long_text = repeated("ab ", 100);
  // 256 lists and their items fill the 512 elements; the next 344 items are the deepest list's.
  std::string items_past_the_deepest = repeated("1. ", 256);
  // Each of the 256 lists shows its one item as "1. ", and the other 344 of the 600 items count on
  // from 2 to 345 in the deepest list.
  for (int number = 2; number <= 345; ++number) {
    items_past_the_deepest += std::to_string(number) + ". ";
  }
  items_past_the_deepest += "a";
  struct Row {
    const char* name;
    std::string html;
    std::string text;
  };
  // Hiding still applies past the depth limit, and an end tag closes the elements still open
  // inside it, so <div hidden> hides the "a" of its unclosed span. An end tag that matches nothing
  // open is dropped. Attribute values are read with their references before use.
  const Row rows[] = {
      {"hidden past the deepest element", repeated("<span style='display:none'>", 2000) + "a", ""},
      {"items past the deepest element count on in the deepest list",
       repeated("<ol><li>", 600) + "a", items_past_the_deepest},
      {"a long superscript is marked", "x<sup>" + long_text + "</sup>",
       "x^(" + long_text.substr(0, long_text.size() - 1) + ")"},
      {"an end tag closes what is open inside", "<div hidden><span>a</div>b", "b"},
      {"a stray end tag of an inline element is dropped", "<b>a</i>b</b>", "ab"},
      {"references in attributes",
       "<ol start='&#51;'><li>a</li></ol><b style='display&#58;none'>b</b>", "3. a"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(text_of_html(row.html), row.text);
  }
}

// Tag names count in any case, and <image> counts as well. A tag inside a comment or script, an
// escaped tag, a tag cut off by the end, or a longer name such as <imgs> does not count.
TEST(ReadHtml, FindsTheElementsThatShowPicturesAndSound) {
  struct Row {
    const char* html;
    bool media;
  };
  const Row rows[] = {
      {"<p>Which animal? <img src='@@PLUGINFILE@@/cat.png'></p>", true},
      {"<IMG SRC=x>", true},
      {"<image>", true},
      {"<audio controls>", true},
      {"<video>", true},
      {"<svg></svg>", true},
      {"<math><mi>x</mi></math>", true},
      {"<iframe src=x></iframe>", true},
      {"<object data=x>", true},
      {"<embed src=x>", true},
      {"<picture>", true},
      {"<!-- <img> -->", false},
      {"<script>'<img>'</script>", false},
      {"&lt;img&gt;", false},
      {"text <img src=x", false},
      {"<imgs>", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.html);
    EXPECT_EQ(read_html(row.html).shows_media, row.media);
  }
}

}  // namespace
}  // namespace quiz::formats
