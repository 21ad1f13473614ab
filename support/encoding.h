#pragma once
// Conversions between UTF-8 and GB18030 through the quiz's own codec (gb18030.h), the same on
// every system. A strict conversion either succeeds for every byte or gives nothing: no partial
// result, no replacement characters. A lossy one replaces each byte that does not convert.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "support/text.h"

namespace quiz {

// Fails on any byte sequence that is not UTF-8 (including a character cut off at the end,
// overlong forms, surrogates and values above U+10FFFF). Valid UTF-8 always converts, and two
// different texts never give the same bytes: every character has a code of its own, the one
// glibc 2.41 gives it (GB18030-2022), whatever the system.
std::optional<Bytes> utf8_to_gb18030(std::string_view utf8);

// A strict conversion that says where it fails: the converted text, or the offset of the first
// byte that does not convert (the start of the first character that is invalid or cut off by the
// end), which for UTF-8 is where quiz-check reports the first bad sequence.
struct CheckedConversion {
  std::string converted{};
  std::optional<std::size_t> first_invalid_byte{};
};
CheckedConversion checked_utf8_to_gb18030(std::string_view utf8);
CheckedConversion checked_gb18030_to_utf8(std::string_view gb18030);

// The same conversion fed a piece at a time, so that a large file need never be held whole: the
// result is what utf8_to_gb18030 gives for all the pieces joined, and a character may be split
// between two pieces. The output is reserved once, from the input size the caller expects.
class Utf8ToGb18030Stream final {
 public:
  explicit Utf8ToGb18030Stream(std::size_t expected_input_size);

  // Converts the next piece. False once the input is known not to be UTF-8; later pieces are
  // then ignored.
  bool add(std::string_view piece);

  // The converted bytes; nothing when a piece was not UTF-8 or the input ended inside a
  // character.
  std::optional<Bytes> finish();

 private:
  bool fail();

  Bytes output_{};
  // The first bytes of a character that the previous piece cut off, and room for the bytes that
  // finish it.
  char pending_[8]{};
  std::size_t pending_size_{0};
  bool failed_{false};
};

// Fails on any byte sequence that is not GB18030.
std::optional<std::string> gb18030_to_utf8(std::string_view gb18030);

enum class Utf16Order { little_endian, big_endian };

// Fails on any byte sequence that is not UTF-16 in that byte order (an odd byte at the end, a
// surrogate without its partner). A byte-order mark is not expected: it would be converted.
std::optional<std::string> utf16_to_utf8(std::string_view utf16, Utf16Order order);

// For showing bytes that should be UTF-8 (a path, a file name) inside a text: invalid bytes
// become '?', so the rest can still be read.
Text utf8_to_gb18030_lossy(std::string_view utf8);

// For showing a text where UTF-8 is expected (a terminal, a log): a byte that does not
// decode becomes U+FFFD.
std::string gb18030_to_utf8_lossy(std::string_view gb18030);

// The same for showing a text in UTF-16 (a window): written to `out`, which must have room for
// utf16_size_bound(gb18030.size()) units; returns the number of units written.
constexpr std::size_t utf16_size_bound(std::size_t gb18030_size) { return gb18030_size + 2; }
std::size_t gb18030_to_utf16_lossy(std::string_view gb18030, char16_t* out);

}  // namespace quiz
