/*
 * Decodes a file's bytes as text and rewrites every line end as CR LF; plan_repair stops after
 * decoding when the bytes are refused.
 */
#include "question_files/repair.h"

namespace quiz::question_files {

std::string crlf_line_ends(std::string_view text) {
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    // CR LF is copied as one pair, so "a\r\nb" stays one line end while "a\rb" and "a\nb" both
    // become "a\r\nb".
    if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
      result += "\r\n";
      ++at;
    } else if (c == '\r' || c == '\n') {
      result += "\r\n";
    } else {
      result += c;
    }
  }
  return result;
}

Repair plan_repair(std::string_view bytes) {
  Repair repair;
  repair.decoded = decode_text(bytes);
  if (repair.refused()) return repair;
  repair.repaired = crlf_line_ends(repair.decoded.utf8);
  repair.line_ends_changed = repair.repaired != repair.decoded.utf8;
  return repair;
}

}  // namespace quiz::question_files
