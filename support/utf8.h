#pragma once
// UTF-8 as bytes: how long a character is, where UTF-8 first goes wrong, and the full-width
// forms of ASCII that Chinese input methods type. Well-formed UTF-8 here is the strict form: no
// overlong forms, no surrogates, nothing above U+10FFFF, no character cut off at the end.

#include <cstddef>
#include <optional>
#include <string_view>

namespace quiz {

// The length of the sequence that `lead` starts in well-formed UTF-8: 1 for ASCII, 2 to 4 for
// 0xC2 to 0xF4, 0 for a byte that starts no character (a continuation byte, 0xC0, 0xC1, 0xF5 and
// above).
constexpr std::size_t utf8_lead_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The length of the UTF-8 sequence that starts at `at` when it is well formed, 0 when it is not.
std::size_t utf8_sequence_length(std::string_view bytes, std::size_t at);

// The bytes to step over at `at` when walking any bytes a character at a time: the well-formed
// sequence there, or else the one byte; 0 at the end.
std::size_t utf8_step(std::string_view bytes, std::size_t at);

// The offset of the first byte sequence that is not UTF-8 (bad lead byte, missing or stray
// continuation byte, overlong form, surrogate, value above U+10FFFF, character cut off at the
// end); nothing when all of `bytes` is UTF-8.
std::optional<std::size_t> first_invalid_utf8(std::string_view bytes);

// Walks `bytes` as UTF-8, skipping one byte after each sequence that is not UTF-8, and counts
// the well-formed characters of two to four bytes and the bad sequences.
struct Utf8Tally {
  std::size_t multi_byte_characters{};
  std::size_t bad_sequences{};
};
Utf8Tally tally_utf8(std::string_view bytes);

// The full-width forms U+FF01 to U+FF5E stand for ASCII '!' to '~' ("Ａ" for 'A', "１" for '1');
// each takes three bytes in UTF-8.
inline constexpr std::size_t kFullWidthFormLength = 3;

// The ASCII character whose full-width form `utf8` starts with; nothing when it starts with none.
std::optional<char> ascii_of_full_width(std::string_view utf8);

// A letter A to Z at the start of a UTF-8 text, in either case, as ASCII or in full width ("B",
// "b", "Ｂ", "ｂ"): its place in the alphabet from 0, whether it is a capital, and its length.
struct LatinLetter {
  int index{};
  bool capital{};
  std::size_t length{};
};
std::optional<LatinLetter> leading_latin_letter(std::string_view utf8);

}  // namespace quiz
