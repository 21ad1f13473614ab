// Feeds HTML to the converter of Moodle's texts: raw bytes must never crash it or take long, and
// give one line with no white space at either end and none doubled. Where gumbo is found, the
// bytes also pick pieces of HTML (tests/quiz_import/html_pieces.h) into a fragment whose text must
// be the text gumbo finds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "quiz_import/html_text.h"
#include "tests/quiz_import/html_pieces.h"
#ifdef QUIZ_FUZZ_WITH_GUMBO
#include "tests/quiz_import/html_reference.h"
#endif

namespace {

bool is_one_line(std::string_view text) {
  return !text.starts_with(' ') && !text.ends_with(' ') &&
         text.find_first_of("\t\n\f\r") == std::string_view::npos &&
         text.find("  ") == std::string_view::npos;
}

#ifdef QUIZ_FUZZ_WITH_GUMBO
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
  if (!is_one_line(quiz::import::text_of_html(bytes))) std::abort();
#ifdef QUIZ_FUZZ_WITH_GUMBO
  const std::string html = fragment_of_pieces(data, size);
  if (quiz::import::text_of_html(html) != quiz::testing::gumbo_text(html)) std::abort();
#endif
  return 0;
}
