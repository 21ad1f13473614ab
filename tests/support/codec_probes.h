#pragma once
// The GB18030 codec one character or code at a time, and the walks over the whole repertoire
// that its tests make: every Unicode scalar value, and every one-, two- and four-byte code,
// valid or not.

#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "support/gb18030.h"

namespace quiz::testing {

// The codec's conversion of a whole input, or nothing when it stops short of the end.
inline std::optional<std::string> codec_code(std::string_view utf8) {
  char out[16];
  const gb18030::Progress progress = gb18030::utf8_to_gb18030(utf8, out, sizeof out);
  if (progress.stop != gb18030::Stop::input_end) return std::nullopt;
  return std::string(out, progress.written);
}

inline std::optional<char32_t> codec_character(std::string_view gb18030) {
  char16_t out[4];
  const gb18030::Progress progress = gb18030::gb18030_to_utf16(gb18030, out, std::size(out));
  if (progress.stop != gb18030::Stop::input_end || progress.written == 0) return std::nullopt;
  if (progress.written == 1) return out[0];
  return 0x10000 + ((out[0] - 0xD800) << 10) + (out[1] - 0xDC00);
}

// What the codec makes of a GB18030 code, as UTF-8.
inline std::optional<std::string> codec_utf8(std::string_view gb18030) {
  char out[16];
  const gb18030::Progress progress = gb18030::gb18030_to_utf8(gb18030, out, sizeof out);
  if (progress.stop != gb18030::Stop::input_end) return std::nullopt;
  return std::string(out, progress.written);
}

inline std::string hex(std::string_view bytes) {
  std::string text;
  char digits[4];
  for (unsigned char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", byte);
    text += digits;
  }
  return text;
}

// Calls `visit` with every Unicode scalar value: every code point but the surrogates.
template <typename Visit>
void for_each_scalar_value(Visit visit) {
  for (char32_t character = 0; character <= 0x10FFFF; ++character) {
    if (character >= 0xD800 && character <= 0xDFFF) continue;
    visit(character);
  }
}

// Calls `visit` with every one-, two- and four-byte code, and the codes with a byte out of range
// around the four-byte ones.
template <typename Visit>
void for_each_code(Visit visit) {
  for (int first = 0; first <= 0xFF; ++first) visit(std::string(1, char(first)));
  for (int first = 0x80; first <= 0xFF; ++first) {
    for (int second = 0; second <= 0xFF; ++second) visit(std::string{char(first), char(second)});
  }
  for (int first = 0x80; first <= 0xFF; ++first) {
    for (int second = '0'; second <= '9'; ++second) {
      for (int third = 0; third <= 0xFF; ++third) {
        visit(std::string{char(first), char(second), char(third)});
        for (int fourth = 0x2F; fourth <= 0x3A; ++fourth) {
          visit(std::string{char(first), char(second), char(third), char(fourth)});
        }
      }
    }
  }
}

}  // namespace quiz::testing
