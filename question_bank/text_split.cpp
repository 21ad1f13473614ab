#include "question_bank/text_split.h"

namespace quiz {
std::int32_t split_nonempty(const Text& text, const Text& delimiter, std::int32_t maximum_count,
                            TextArray& pieces) {
  pieces.clear();
  walk_pieces(text, delimiter.empty() ? "," : delimiter, maximum_count,
              [&pieces](std::string_view piece) {
                if (!piece.empty()) pieces.append(Text(piece));
                return Walk::go_on;
              });
  return pieces.count();
}

std::int32_t split_nonempty(const Text& text, TextArray& pieces) {
  return split_nonempty(text, {}, 0, pieces);
}

Text pick_line(const Text& text, std::int32_t index) {
  Text line;
  if (index < 1) return line;
  std::int32_t lines_seen = 0;
  walk_pieces(text, "\r\n", 0, [&](std::string_view piece) {
    if (piece.empty() || ++lines_seen < index) return Walk::go_on;
    line = piece;
    return Walk::stop;
  });
  return line;
}

}  // namespace quiz
