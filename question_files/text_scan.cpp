/*
 * Finds the quiz's lines and their file line numbers in a text, and compares an answer with an
 * option after trimming edge white space, folding full-width forms to ASCII and lowering ASCII
 * letters. The white-space split and the width fold serve compare_near alone. locate_lines and
 * file_line_at both count CR LF pairs, so their line numbers agree.
 */
#include "question_files/text_scan.h"

#include <string>

#include "question_bank/text_split.h"
#include "support/utf8.h"

namespace quiz::question_files {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

bool is_ascii_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

constexpr std::string_view kIdeographicSpace = "\u3000";

enum class Edge { start, end };

// Length of the white space at one edge of `text`: ASCII spaces, tabs, CR, LF and the
// ideographic space U+3000.
std::size_t white_space_length(std::string_view text, Edge edge_side) {
  const bool from_end = edge_side == Edge::end;
  std::size_t taken = 0;
  for (;;) {
    // For the end, the view shrinks from the back by what is taken; for the start, it moves
    // forward. Example: "  a" followed by U+3000, measured from the end, takes the three bytes of
    // U+3000, then stops at 'a', giving 3.
    std::string_view rest = text.substr(from_end ? 0 : taken, text.size() - taken);
    if (rest.empty()) return taken;
    char edge = from_end ? rest.back() : rest.front();
    if (is_ascii_space(edge)) {
      ++taken;
    } else if (from_end ? rest.ends_with(kIdeographicSpace) : rest.starts_with(kIdeographicSpace)) {
      taken += kIdeographicSpace.size();
    } else {
      return taken;
    }
  }
}

// A text as its leading white space, its core and its trailing white space.
struct WhiteSpaceParts {
  std::string_view lead;
  std::string_view core;
  std::string_view trail;
};

WhiteSpaceParts split_white_space(std::string_view text) {
  std::size_t front = white_space_length(text, Edge::start);
  // Text that is all white space goes wholly into the lead. Measuring it from the end as well
  // would count the same bytes twice, and the core's length would underflow.
  if (front == text.size()) return {text, {}, {}};
  std::size_t back = white_space_length(text, Edge::end);
  return {text.substr(0, front), text.substr(front, text.size() - front - back),
          text.substr(text.size() - back)};
}

// Full-width forms U+FF01 to U+FF5E become ASCII 0x21 to 0x7E, and U+3000 a space.
std::string fold_width(std::string_view text) {
  std::string folded;
  // Bytes that start neither a full-width form nor U+3000 are copied one at a time, so every other
  // UTF-8 character passes through unchanged.
  for (std::size_t i = 0; i < text.size();) {
    if (const std::optional<char> ascii = ascii_of_full_width(text.substr(i))) {
      folded += *ascii;
      i += kFullWidthFormLength;
    } else if (text.substr(i).starts_with(kIdeographicSpace)) {
      folded += ' ';
      i += kIdeographicSpace.size();
    } else {
      folded += text[i++];
    }
  }
  return folded;
}

}  // namespace

std::vector<LineSpan> locate_lines(std::string_view text) {
  std::vector<LineSpan> lines;
  int file_line = 0;
  walk_pieces(text, kLineBreak, 0, [&](std::string_view piece) {
    ++file_line;  // every piece but the last ends with a line break
    if (!piece.empty()) {
      lines.push_back(
          {static_cast<std::size_t>(piece.data() - text.data()), piece.size(), file_line});
    }
    return Walk::go_on;
  });
  return lines;
}

int file_line_at(std::string_view bytes, std::size_t offset) {
  int line = 1;
  std::string_view before = bytes.substr(0, offset);
  for (std::size_t at = before.find(kLineBreak); at != std::string_view::npos;
       at = before.find(kLineBreak, at + kLineBreak.size())) {
    ++line;
  }
  return line;
}

std::optional<NearMiss> compare_near(std::string_view answer, std::string_view option) {
  if (answer == option) return std::nullopt;
  const WhiteSpaceParts answer_parts = split_white_space(answer);
  const WhiteSpaceParts option_parts = split_white_space(option);
  const std::string answer_width = fold_width(answer_parts.core);
  const std::string option_width = fold_width(option_parts.core);
  // Cores that still differ once folded and lowered are no near miss, whatever their white space.
  if (ascii_lowered(answer_width) != ascii_lowered(option_width)) return std::nullopt;
  NearMiss how;
  // Each flag looks at one kind of difference: leads and trails as raw bytes, case on the
  // width-folded cores, width on the lowered raw cores. For " ＡB" against "ab" all three are set:
  // the lead differs, "AB" is not "ab", and "Ａb" is not "ab".
  how.surrounding_spaces =
      answer_parts.lead != option_parts.lead || answer_parts.trail != option_parts.trail;
  how.letter_case = answer_width != option_width;
  how.character_width = ascii_lowered(answer_parts.core) != ascii_lowered(option_parts.core);
  return how;
}

}  // namespace quiz::question_files
