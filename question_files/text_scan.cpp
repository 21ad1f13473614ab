#include "question_files/text_scan.h"

#include <cstdint>
#include <string>

#include "question_bank/text_split.h"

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
  if (front == text.size()) return {text, {}, {}};
  std::size_t back = white_space_length(text, Edge::end);
  return {text.substr(0, front), text.substr(front, text.size() - front - back),
          text.substr(text.size() - back)};
}

// Full-width forms U+FF01 to U+FF5E become ASCII 0x21 to 0x7E, and U+3000 a space. In UTF-8
// these are EF BC 81..EF BC BF, EF BD 80..EF BD 9E and E3 80 80.
std::string fold_width(std::string_view text) {
  std::string folded;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    if (text.size() - i >= 3 && byte(i) == 0xEF && (byte(i + 1) == 0xBC || byte(i + 1) == 0xBD)) {
      unsigned code = 0xFF00u + ((byte(i + 1) & 0x03u) << 6) + (byte(i + 2) & 0x3Fu);
      if (code >= 0xFF01 && code <= 0xFF5E) {
        folded += static_cast<char>(code - 0xFF01 + 0x21);
        i += 3;
        continue;
      }
    }
    if (text.substr(i).starts_with(kIdeographicSpace)) {
      folded += ' ';
      i += kIdeographicSpace.size();
      continue;
    }
    folded += text[i++];
  }
  return folded;
}

}  // namespace

std::size_t utf8_sequence_length(std::string_view bytes, std::size_t at) {
  const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;   // the allowed range of the second byte rules out overlong forms,
  unsigned char high = 0xBF;  // surrogates and values above U+10FFFF
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() - at < length) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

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

std::optional<std::size_t> first_invalid_utf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t length = utf8_sequence_length(bytes, at);
    if (length == 0) return at;
    at += length;
  }
  return std::nullopt;
}

Utf8Tally tally_utf8(std::string_view bytes) {
  Utf8Tally tally;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t length = utf8_sequence_length(bytes, at);
    if (length == 0) {
      ++tally.bad_sequences;
      length = 1;
    } else if (length > 1) {
      ++tally.multi_byte_characters;
    }
    at += length;
  }
  return tally;
}

std::optional<NearMiss> compare_near(std::string_view answer, std::string_view option) {
  if (answer == option) return std::nullopt;
  const WhiteSpaceParts answer_parts = split_white_space(answer);
  const WhiteSpaceParts option_parts = split_white_space(option);
  const std::string answer_width = fold_width(answer_parts.core);
  const std::string option_width = fold_width(option_parts.core);
  if (ascii_lowered(answer_width) != ascii_lowered(option_width)) return std::nullopt;
  NearMiss how;
  how.surrounding_spaces =
      answer_parts.lead != option_parts.lead || answer_parts.trail != option_parts.trail;
  how.letter_case = answer_width != option_width;
  how.character_width = ascii_lowered(answer_parts.core) != ascii_lowered(option_parts.core);
  return how;
}

}  // namespace quiz::question_files
