#include "question_files/escaping.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "support/utf8.h"

namespace quiz::question_files {
namespace {

// The characters that change the direction in which the text around them is shown: printed
// raw, they could make a file's name read as another (U+202E turns "txt.exe" around).
bool changes_direction(std::string_view unit) {
  static constexpr std::string_view kDirectionMarks[] = {"\u202A", "\u202B", "\u202C", "\u202D",
                                                         "\u202E", "\u2066", "\u2067", "\u2068",
                                                         "\u2069", "\u200E", "\u200F", "\u061C"};
  return std::find(std::begin(kDirectionMarks), std::end(kDirectionMarks), unit) !=
         std::end(kDirectionMarks);
}

}  // namespace

std::string escaped(std::string_view bytes) {
  std::string shown;
  const auto escape = [&shown](std::string_view raw) {
    for (char c : raw) {
      char code[8];
      std::snprintf(code, sizeof code, "\\x%02X", static_cast<unsigned char>(c));
      shown += code;
    }
  };
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = utf8_step(bytes, at);
    const std::string_view unit = bytes.substr(at, length);
    at += length;
    const auto first = static_cast<unsigned char>(unit[0]);
    if (unit == "\r") {
      shown += "\\r";
    } else if (unit == "\n") {
      shown += "\\n";
    } else if (unit == "\t") {
      shown += "\\t";
    } else if (first >= 0x80 && unit.size() == 1) {
      escape(unit);  // not part of well-formed UTF-8
    } else if (first < 0x20 || first == 0x7F ||
               (first == 0xC2 && static_cast<unsigned char>(unit[1]) < 0xA0)) {
      escape(unit);  // a control character, C1 ones (U+0080 to U+009F) included
    } else if (changes_direction(unit)) {
      escape(unit);
    } else {
      shown += unit;
    }
  }
  return shown;
}

std::string shell_quoted(const std::string& path) {
  std::string quoted = "'";
  for (char c : path) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace quiz::question_files
