#pragma once
// The quiz's own GB18030 codec: UTF-8 to GB18030, and GB18030 to UTF-8 or UTF-16, with the
// mapping of glibc 2.41 (GB18030-2022) on every system. Each call converts as many whole
// characters as the input holds and the output has room for, and says why it stopped, so that a
// caller can go on with more output room, carry a cut-off character over to the next piece of
// input, or replace a byte that does not convert. Nothing is allocated and nothing is global but
// the constant tables (generated/gb18030_tables.h).
//
// Valid UTF-8 is that of the system's converter: no overlong forms, no surrogates, nothing above
// U+10FFFF. The input ends inside a character ("cut off") when it ends after the start of a
// sequence whose bytes so far are a lead byte (0xC2 to 0xFD) and continuation bytes, fewer than
// the lead byte announces; any other sequence that does not convert is invalid where it starts. A
// GB18030 lead byte with fewer bytes after it than its form needs is cut off in the same way.

#include <cstddef>
#include <string_view>

namespace quiz::gb18030 {

enum class Stop {
  input_end,    // all of the input converted
  output_full,  // the output has no room for the next character
  cut_off,      // the input ends inside the character that starts at `read`
  invalid,      // the character that starts at `read` does not convert
};

struct Progress {
  std::size_t read{};     // input bytes converted, whole characters only
  std::size_t written{};  // output bytes or units written
  Stop stop{};
};

// The most output one character takes: four bytes, or two UTF-16 units. A call stops with
// output_full when less room than that is left.
inline constexpr std::size_t kMostBytesPerCharacter = 4;
inline constexpr std::size_t kMostUnitsPerCharacter = 2;

// The most bytes that a UTF-8 input can end with and still be cut off: a six-byte lead and four
// continuation bytes.
inline constexpr std::size_t kLongestCutOffUtf8 = 5;

Progress utf8_to_gb18030(std::string_view utf8, char* out, std::size_t out_size);
Progress gb18030_to_utf8(std::string_view gb18030, char* out, std::size_t out_size);
Progress gb18030_to_utf16(std::string_view gb18030, char16_t* out, std::size_t out_size);

// Writes the UTF-8 form of a Unicode scalar value at `out` and returns the byte after it.
char* put_utf8(char32_t character, char* out);

}  // namespace quiz::gb18030
