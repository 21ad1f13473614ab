#include "question_formats/moodle/html_text.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/question_formats/html_text_fixtures.h"

namespace quiz::formats {
namespace {

TEST(TextOfHtml, IsTheTextABrowserShowsOnOneLine) {
  for (const HtmlTextRow& row : kHtmlTexts) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(text_of_html(row.html), row.text);
  }
}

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
