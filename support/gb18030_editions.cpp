#include "support/gb18030_editions.h"

#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace quiz {
namespace {

struct EditionCharacter {
  std::string_view utf8;
  std::string_view gb18030;
};

// Each character with the code glibc 2.41 gives it.
constexpr EditionCharacter kEditionCharacters[] = {
    // The private-use characters whose two-byte codes went to standard characters.
    {"\xEE\x9E\x8D", "\x84\x31\x82\x36"},  // U+E78D
    {"\xEE\x9E\x8E", "\x84\x31\x82\x38"},  // U+E78E
    {"\xEE\x9E\x8F", "\x84\x31\x82\x37"},  // U+E78F
    {"\xEE\x9E\x90", "\x84\x31\x82\x39"},  // U+E790
    {"\xEE\x9E\x91", "\x84\x31\x83\x30"},  // U+E791
    {"\xEE\x9E\x92", "\x84\x31\x83\x31"},  // U+E792
    {"\xEE\x9E\x93", "\x84\x31\x83\x32"},  // U+E793
    {"\xEE\x9E\x94", "\x84\x31\x83\x33"},  // U+E794
    {"\xEE\x9E\x95", "\x84\x31\x83\x34"},  // U+E795
    {"\xEE\x9E\x96", "\x84\x31\x83\x35"},  // U+E796
    {"\xEE\xA0\x9E", "\x82\x35\x90\x37"},  // U+E81E
    {"\xEE\xA0\xA6", "\x82\x35\x90\x38"},  // U+E826
    {"\xEE\xA0\xAB", "\x82\x35\x90\x39"},  // U+E82B
    {"\xEE\xA0\xAC", "\x82\x35\x91\x30"},  // U+E82C
    {"\xEE\xA0\xB2", "\x82\x35\x91\x31"},  // U+E832
    {"\xEE\xA1\x83", "\x82\x35\x91\x32"},  // U+E843
    {"\xEE\xA1\x94", "\x82\x35\x91\x33"},  // U+E854
    {"\xEE\xA1\xA4", "\x82\x35\x91\x34"},  // U+E864
    // The private-use characters that keep their two-byte codes.
    {"\xEE\xA0\x96", "\xFE\x51"},  // U+E816
    {"\xEE\xA0\x97", "\xFE\x52"},  // U+E817
    {"\xEE\xA0\x98", "\xFE\x53"},  // U+E818
    {"\xEE\xA0\xB1", "\xFE\x6C"},  // U+E831
    {"\xEE\xA0\xBB", "\xFE\x76"},  // U+E83B
    {"\xEE\xA1\x95", "\xFE\x91"},  // U+E855
    // Their supplementary twins, with the four-byte codes of their plane.
    {"\xF0\xA0\x82\x87", "\x95\x32\x90\x31"},  // U+20087
    {"\xF0\xA0\x82\x89", "\x95\x32\x90\x33"},  // U+20089
    {"\xF0\xA0\x83\x8C", "\x95\x32\x97\x30"},  // U+200CC
    {"\xF0\xA1\x97\x97", "\x95\x36\xB9\x37"},  // U+215D7
    {"\xF0\xA2\xA6\x8F", "\x96\x30\xBA\x35"},  // U+2298F
    {"\xF0\xA4\x87\xBE", "\x96\x35\xB6\x30"},  // U+241FE
};
constexpr std::size_t kFirstTwin = 18;
// How far one call looks ahead. The conversions call again for the rest, so a large input is
// looked through once, not once per call.
constexpr std::size_t kLookAhead = 64 * 1024;
constexpr std::size_t kFirstSupplementary = 24;

// What the system's converter makes of `input`, or nothing when it refuses it.
std::optional<std::string> system_conversion(std::string_view input, const char* to,
                                             const char* from) {
  iconv_t converter = iconv_open(to, from);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  char output[16];
  char* in = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  char* out = output;
  std::size_t out_left = sizeof output;
  const std::size_t result = iconv(converter, &in, &in_left, &out, &out_left);
  iconv_close(converter);
  if (result == static_cast<std::size_t>(-1)) return std::nullopt;
  return std::string(output, out);
}

// Whether the system's converter writes the supplementary characters with their twins' codes,
// and whether it reads those codes as the supplementary characters. Asked once, of the first
// pair.
bool converter_writes_twin_codes() {
  static const bool writes =
      system_conversion(kEditionCharacters[kFirstSupplementary].utf8, "GB18030", "UTF-8") ==
      std::string(kEditionCharacters[kFirstTwin].gb18030);
  return writes;
}
bool converter_reads_twin_codes() {
  static const bool reads =
      system_conversion(kEditionCharacters[kFirstTwin].gb18030, "UTF-8", "GB18030") ==
      std::string(kEditionCharacters[kFirstSupplementary].utf8);
  return reads;
}

bool is_supplementary_with_twin(std::string_view utf8) {
  return std::any_of(std::begin(kEditionCharacters) + kFirstSupplementary,
                     std::end(kEditionCharacters),
                     [&](const EditionCharacter& c) { return utf8.starts_with(c.utf8); });
}

bool is_twin_code(std::string_view gb18030) {
  return std::any_of(std::begin(kEditionCharacters) + kFirstTwin,
                     std::begin(kEditionCharacters) + kFirstSupplementary,
                     [&](const EditionCharacter& c) { return gb18030.starts_with(c.gb18030); });
}

// The length of the GB18030 character that `gb18030` starts with: one byte below 0x80, four
// when the second byte is a digit, two otherwise.
std::size_t gb18030_character_length(std::string_view gb18030) {
  if (static_cast<unsigned char>(gb18030[0]) < 0x80) return 1;
  if (gb18030.size() > 1 && gb18030[1] >= '0' && gb18030[1] <= '9') return 4;
  return 2;
}

}  // namespace

std::optional<Substitute> gb18030_code_of_edition_character(std::string_view utf8) {
  for (const EditionCharacter& c : kEditionCharacters) {
    if (utf8.starts_with(c.utf8)) return Substitute{c.gb18030, c.utf8.size()};
  }
  return std::nullopt;
}

std::optional<Substitute> utf8_of_edition_code(std::string_view gb18030) {
  for (const EditionCharacter& c : kEditionCharacters) {
    if (gb18030.starts_with(c.gb18030)) return Substitute{c.utf8, c.gb18030.size()};
  }
  return std::nullopt;
}

std::size_t utf8_span_for_converter(std::string_view utf8) {
  if (!converter_writes_twin_codes()) return utf8.size();
  // All six start with F0, a byte that only ever leads a four-byte character.
  const std::size_t end = std::min(utf8.size(), kLookAhead);
  for (std::size_t at = utf8.find('\xF0'); at < end; at = utf8.find('\xF0', at + 1)) {
    if (is_supplementary_with_twin(utf8.substr(at))) return at;
  }
  return end;
}

std::size_t gb18030_span_for_converter(std::string_view gb18030) {
  if (!converter_reads_twin_codes()) return gb18030.size();
  const std::size_t end = std::min(gb18030.size(), kLookAhead);
  std::size_t at = 0;
  while (at < end) {
    if (is_twin_code(gb18030.substr(at))) return at;
    at += gb18030_character_length(gb18030.substr(at));
  }
  return std::min(at, gb18030.size());
}

}  // namespace quiz
