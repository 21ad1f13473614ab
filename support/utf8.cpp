#include "support/utf8.h"

namespace quiz {

std::size_t utf8_sequence_length(std::string_view bytes, std::size_t at) {
  const auto byte = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(at);
  const std::size_t length = utf8_lead_length(lead);
  if (length <= 1) return length;
  if (bytes.size() - at < length) return 0;
  unsigned char low = 0x80;   // the allowed range of the second byte rules out overlong forms,
  unsigned char high = 0xBF;  // surrogates and values above U+10FFFF
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  }
  return length;
}

std::size_t utf8_step(std::string_view bytes, std::size_t at) {
  if (at >= bytes.size()) return 0;
  const std::size_t length = utf8_sequence_length(bytes, at);
  return length == 0 ? 1 : length;
}

std::optional<std::size_t> first_invalid_utf8(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = utf8_sequence_length(bytes, at);
    if (length == 0) return at;
    at += length;
  }
  return std::nullopt;
}

Utf8Tally tally_utf8(std::string_view bytes) {
  Utf8Tally tally;
  for (std::size_t at = 0; at < bytes.size(); at += utf8_step(bytes, at)) {
    const std::size_t length = utf8_sequence_length(bytes, at);
    if (length == 0) ++tally.bad_sequences;
    if (length > 1) ++tally.multi_byte_characters;
  }
  return tally;
}

// U+FF01 to U+FF5E are EF BC 81 to EF BC BF and EF BD 80 to EF BD 9E.
std::optional<char> ascii_of_full_width(std::string_view utf8) {
  if (utf8.size() < kFullWidthFormLength || utf8[0] != '\xEF') return std::nullopt;
  const auto second = static_cast<unsigned char>(utf8[1]);
  const auto third = static_cast<unsigned char>(utf8[2]);
  if (second == 0xBC && third >= 0x81 && third <= 0xBF) {
    return static_cast<char>('!' + (third - 0x81));
  }
  if (second == 0xBD && third >= 0x80 && third <= 0x9E) {
    return static_cast<char>('`' + (third - 0x80));
  }
  return std::nullopt;
}

std::optional<LatinLetter> leading_latin_letter(std::string_view utf8) {
  if (utf8.empty()) return std::nullopt;
  std::size_t length = 1;
  char letter = utf8[0];
  if (const std::optional<char> ascii = ascii_of_full_width(utf8)) {
    letter = *ascii;
    length = kFullWidthFormLength;
  }
  if (letter >= 'A' && letter <= 'Z') return LatinLetter{letter - 'A', true, length};
  if (letter >= 'a' && letter <= 'z') return LatinLetter{letter - 'a', false, length};
  return std::nullopt;
}

}  // namespace quiz
