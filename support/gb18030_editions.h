#pragma once
// The characters on which editions of GB18030, and so versions of the system's converter,
// disagree. GB18030-2005 gave 24 private-use characters two-byte codes; GB18030-2022 gave 18 of
// those codes to standard characters and the private-use characters four-byte codes instead.
// glibc 2.41 converts as GB18030-2022 does. glibc 2.36 has no code at all for the 24
// private-use characters, and writes six rare supplementary characters with the two-byte codes
// that stay with their private-use twins, reading those codes back as the supplementary ones.
//
// The quiz writes every one of these characters as glibc 2.41 does, whatever the system's
// converter, so that two different texts never become the same bytes and each reads back as
// itself. The conversions in encoding.cpp hand this module what the converter refuses, and stop
// the converter before the characters that an older one would write wrongly.

#include <cstddef>
#include <optional>
#include <string_view>

namespace quiz {

// Bytes to write in place of the start of some input, and how many input bytes they replace.
struct Substitute {
  std::string_view output;
  std::size_t input_length{};
};

// The GB18030 code of the character that `utf8` starts with, when it is one of these characters.
std::optional<Substitute> gb18030_code_of_edition_character(std::string_view utf8);

// The UTF-8 form of the character whose GB18030 code `gb18030` starts with, when it is one of
// these characters.
std::optional<Substitute> utf8_of_edition_code(std::string_view gb18030);

// How many bytes at the start of `utf8` the system's converter can be given: all of them, or, on
// a converter that writes the six supplementary characters with two-byte codes, up to the first
// of those characters or to the end of the part looked at, whichever comes first. Zero when one
// of them comes first.
std::size_t utf8_span_for_converter(std::string_view utf8);

// The same for reading: up to the first two-byte code that such a converter reads as a
// supplementary character instead of its private-use one.
std::size_t gb18030_span_for_converter(std::string_view gb18030);

}  // namespace quiz
