#pragma once
// Splitting a text into the non-empty pieces between delimiters, and picking one line of a
// question's text. Both walk the text in units: a byte of 0x80 or above opens a two-byte unit
// with the byte after it, and a delimiter is only looked for where a unit starts, so the second
// byte of a GB18030 character never ends a piece.

#include <cstdint>
#include <string_view>

#include "support/one_based_array.h"
#include "support/text.h"

namespace quiz {

enum class Walk { go_on, stop };

// The one walk over a text that the quiz and quiz-check share: hands each piece of `text` between
// occurrences of `delimiter` (not empty), empty pieces included, to `visit` in order, until
// `visit` says stop or `limit` delimiters have been found (0: no limit; below 0: no piece at
// all). Pieces are views into `text`, so their place in it is known. A text that ends with a
// delimiter gives no empty piece after it.
template <typename Visit>
void walk_pieces(std::string_view text, std::string_view delimiter, std::int32_t limit,
                 Visit visit) {
  if (text.empty() || limit < 0) return;
  const std::size_t length = delimiter.size();
  std::size_t piece_start = 0;
  std::size_t scan = 0;
  while (text.size() - scan >= length) {
    if (text[scan] == delimiter[0] && text.compare(scan, length, delimiter) == 0) {
      if (visit(text.substr(piece_start, scan - piece_start)) == Walk::stop) return;
      scan += length;
      piece_start = scan;
      if (limit > 0 && --limit == 0) return;
    } else if (static_cast<unsigned char>(text[scan]) >= 0x80) {
      if (scan + 1 == text.size()) break;  // a lead byte with nothing behind it ends the walk
      scan += 2;
    } else {
      ++scan;
    }
  }
  if (piece_start < text.size()) visit(text.substr(piece_start));
}

// Empties `pieces`, then fills it with copies of the non-empty pieces of `text` split at
// `delimiter` (empty means ","). A `maximum_count` N above 0 ends the split at the N-th delimiter
// found, dropping the rest of the text; 0 means no limit; a negative value gives no pieces.
// Returns the number of pieces.
std::int32_t split_nonempty(const Text& text, const Text& delimiter, std::int32_t maximum_count,
                            TextArray& pieces);
std::int32_t split_nonempty(const Text& text, TextArray& pieces);

// The index-th non-empty line of `text`, lines being ended by CR LF; the empty text when index is
// below 1 or the text has fewer lines. Reads no further than the line it returns.
Text pick_line(const Text& text, std::int32_t index);

}  // namespace quiz
