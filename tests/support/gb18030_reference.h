#pragma once
// The independent reference for the quiz's GB18030 codec: the system's converter (glibc's
// iconv), and the characters and codes that glibc before GB18030-2022 maps otherwise than glibc
// 2.41 does. The codec's reference test, the differential fuzz target and the program that makes
// the codec's tables use it; nothing else may, so that the programs need no converter of the
// system.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tests/support/utf8_of.h"

namespace quiz::testing {

// One direction of the system's converter, opened once and reset before every use.
class SystemConverter final {
 public:
  SystemConverter(const char* to, const char* from);
  ~SystemConverter();
  SystemConverter(const SystemConverter&) = delete;
  SystemConverter& operator=(const SystemConverter&) = delete;

  // All of `input` converted, or nothing when the converter refuses any of it or it ends inside
  // a character.
  std::optional<std::string> convert(std::string_view input);

  // Where the converter stops in `input` and why: the character there is invalid, or cut off by
  // the end. Nothing when all of it converts.
  struct Refusal {
    std::size_t offset{};
    bool cut_off{};
    bool operator==(const Refusal&) const = default;
  };
  std::optional<Refusal> refusal(std::string_view input);

 private:
  void* handle_;
};

// A character that glibc 2.36 writes otherwise than GB18030-2022 as glibc 2.41 writes it.
struct EncodingDifference {
  char32_t character;
  std::string_view code;                           // as glibc 2.41 and the quiz write it
  std::optional<std::string_view> glibc_236_code;  // nothing: glibc 2.36 has no code for it
};

// A code that glibc 2.36 reads otherwise than glibc 2.41.
struct DecodingDifference {
  std::string_view code;
  char32_t character;                           // as glibc 2.41 and the quiz read it
  std::optional<char32_t> glibc_236_character;  // nothing: glibc 2.36 refuses the code
};

std::span<const EncodingDifference> glibc_236_encoding_differences();
std::span<const DecodingDifference> glibc_236_decoding_differences();

// Whether the system's converter maps as GB18030-2022 (glibc 2.38 and later): then it is the
// reference as it stands. Otherwise it is taken to be glibc 2.36, and the reference is its
// mapping with the differences above put right.
bool system_maps_as_gb18030_2022();

// The reference mapping, one character or code at a time: the GB18030 code of a Unicode scalar
// value, and the character of a GB18030 code; nothing where there is none.
class ReferenceMapping final {
 public:
  ReferenceMapping();
  std::optional<std::string> code_of(char32_t character);
  std::optional<char32_t> character_of(std::string_view code);

 private:
  SystemConverter encoder_{"GB18030", "UTF-32LE"};
  SystemConverter decoder_{"UTF-32LE", "GB18030"};
  bool corrected_;
};

}  // namespace quiz::testing
