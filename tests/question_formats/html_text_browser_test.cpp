// The converter against what Chromium shows for the fragments of fixtures/browser_texts.tsv, as
// record_browser_texts.py recorded it: each fragment's line is the browser's text, or the line the
// row gives where one line of a question file rightly says it otherwise, for the reason it gives.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "question_formats/moodle/html_text.h"

namespace quiz::formats {
namespace {

struct BrowserRow {
  std::string name;
  std::string html;
  std::string browser;  // Chromium's innerText, white space collapsed
  std::string line;     // the line where it differs from the browser's text, else empty
  std::string why;
};

// A field with the escapes of the table (\\, \t, \n, \r) read back.
std::string unescaped(const std::string& field) {
  std::string text;
  for (std::size_t at = 0; at < field.size(); ++at) {
    if (field[at] != '\\' || at + 1 == field.size()) {
      text += field[at];
      continue;
    }
    const char escape = field[++at];
    text += escape == 't' ? '\t' : escape == 'n' ? '\n' : escape == 'r' ? '\r' : escape;
  }
  return text;
}

std::vector<BrowserRow> browser_rows() {
  std::ifstream table(std::string(QUIZ_FORMAT_FIXTURES) + "/browser_texts.tsv", std::ios::binary);
  std::vector<BrowserRow> rows;
  std::string line;
  std::getline(table, line);  // the header
  while (std::getline(table, line)) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(unescaped(cell));
    fields.resize(5);
    rows.push_back({fields[0], fields[1], fields[2], fields[3], fields[4]});
  }
  return rows;
}

TEST(TextOfHtml, IsTheTextChromiumShowsOrTheLineThatSaysWhyNot) {
  const std::vector<BrowserRow> rows = browser_rows();
  ASSERT_GT(rows.size(), 100u);
  for (const BrowserRow& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.line.empty()) {
      EXPECT_EQ(text_of_html(row.html), row.browser);
      continue;
    }
    SCOPED_TRACE(row.why);
    EXPECT_FALSE(row.why.empty()) << "a line that differs from the browser's says why";
    EXPECT_NE(row.line, row.browser) << "a line the same as the browser's is not written again";
    EXPECT_EQ(text_of_html(row.html), row.line);
  }
}

}  // namespace
}  // namespace quiz::formats
