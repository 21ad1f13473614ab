// Feeds HTML to the converter of Moodle's texts: raw bytes must never crash it or take long, and
// give one line with no white space at either end and none doubled. Where gumbo is found, the
// bytes also pick pieces of HTML (tests/question_formats/html_pieces.h) into a fragment whose text
// must be the text gumbo finds, but for a number gumbo cannot count and tags whose misnesting gumbo
// resolves otherwise than HTML.

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "question_formats/moodle/html_text.h"
#include "tests/question_formats/html_pieces.h"
#ifdef QUIZ_FUZZ_WITH_GUMBO
#include "tests/question_formats/html_reference.h"
#endif

namespace {

bool is_one_line(std::string_view text) {
  return !text.starts_with(' ') && !text.ends_with(' ') &&
         text.find_first_of("\t\n\f\r") == std::string_view::npos &&
         text.find("  ") == std::string_view::npos;
}

#ifdef QUIZ_FUZZ_WITH_GUMBO
// True when a numbered reference has more than seven digits: gumbo counts its number in 32 bits,
// where HTML's has no bound (see tests/question_formats/html_text_gumbo_test.cpp).
bool has_long_number(std::string_view html) {
  for (std::size_t at = html.find("&#"); at != std::string_view::npos;
       at = html.find("&#", at + 1)) {
    const std::size_t from = at + 2 + (html.substr(at + 2, 1).find_first_of("xX") == 0 ? 1 : 0);
    const std::size_t end = html.find_first_not_of("0123456789abcdefABCDEF", from);
    if ((end == std::string_view::npos ? html.size() : end) - from > 7) return true;
  }
  return false;
}

// Whether a fragment opens five elements or more that can stand between a formatting element
// and a block below it (any but p, br and the elements of raw text). Only then can an end tag
// such as </a> or </b> across a <p> make gumbo 0.10.1's adoption agency drop a formatting
// element past its third step, where it puts the block after the text that follows it (see the
// known differences of tests/question_formats/html_text_gumbo_test.cpp); such fragments are left
// out of the comparison. A tag's name runs to a space, '/' or '>', as HTML reads it.
bool opens_five_elements(std::string_view html) {
  constexpr std::string_view kNeverBetween[] = {"p",     "br",       "script",   "style",
                                                "title", "textarea", "plaintext"};
  int opened = 0;
  for (std::size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
    if (at + 1 == html.size() || std::isalpha(static_cast<unsigned char>(html[at + 1])) == 0) {
      continue;
    }
    std::string name(html.substr(at + 1, html.find_first_of("\t\n\f\r />", at + 1) - at - 1));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (std::find(std::begin(kNeverBetween), std::end(kNeverBetween), name) ==
        std::end(kNeverBetween)) {
      ++opened;
    }
  }
  return opened >= 5;
}

std::string fragment_of_pieces(const std::uint8_t* data, std::size_t size) {
  std::string html;
  for (std::size_t i = 0; i < size; ++i) {
    html += quiz::testing::kHtmlPieces[data[i] % std::size(quiz::testing::kHtmlPieces)];
  }
  return html;
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!is_one_line(quiz::formats::text_of_html(bytes))) std::abort();
#ifdef QUIZ_FUZZ_WITH_GUMBO
  const std::string html = fragment_of_pieces(data, size);
  if (!has_long_number(html) && !opens_five_elements(html) &&
      quiz::formats::text_of_html(html) != quiz::testing::gumbo_text(html)) {
    std::abort();
  }
#endif
  return 0;
}
