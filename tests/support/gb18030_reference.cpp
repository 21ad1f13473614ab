/*
 * Wraps iconv for the tests. SystemConverter opens one direction and is reset before each input.
 * convert gathers output in 4096-byte chunks, and refusal reports where and why a conversion
 * stops. Two tables list where glibc 2.36 maps otherwise. ReferenceMapping looks in them before
 * the converter, but only when a one-time probe finds that the system does not map as
 * GB18030-2022. Characters pass through the converter as four little-endian bytes of UTF-32.
 */
#include "tests/support/gb18030_reference.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace quiz::testing {
namespace {

// The header keeps the handle as void*; this turns it back into iconv_t for each call.
iconv_t handle_of(void* handle) { return static_cast<iconv_t>(handle); }

// code_of scans these rows in order and returns the first match, so each character appears once.
constexpr EncodingDifference kEncodingDifferences[] = {
    // Private-use characters whose two-byte codes GB18030-2022 gave to standard characters.
    {0xE78D, "\x84\x31\x82\x36", std::nullopt},
    {0xE78E, "\x84\x31\x82\x38", std::nullopt},
    {0xE78F, "\x84\x31\x82\x37", std::nullopt},
    {0xE790, "\x84\x31\x82\x39", std::nullopt},
    {0xE791, "\x84\x31\x83\x30", std::nullopt},
    {0xE792, "\x84\x31\x83\x31", std::nullopt},
    {0xE793, "\x84\x31\x83\x32", std::nullopt},
    {0xE794, "\x84\x31\x83\x33", std::nullopt},
    {0xE795, "\x84\x31\x83\x34", std::nullopt},
    {0xE796, "\x84\x31\x83\x35", std::nullopt},
    {0xE81E, "\x82\x35\x90\x37", std::nullopt},
    {0xE826, "\x82\x35\x90\x38", std::nullopt},
    {0xE82B, "\x82\x35\x90\x39", std::nullopt},
    {0xE82C, "\x82\x35\x91\x30", std::nullopt},
    {0xE832, "\x82\x35\x91\x31", std::nullopt},
    {0xE843, "\x82\x35\x91\x32", std::nullopt},
    {0xE854, "\x82\x35\x91\x33", std::nullopt},
    {0xE864, "\x82\x35\x91\x34", std::nullopt},
    // Private-use characters that keep their two-byte codes, which glibc 2.36 gives to ...
    {0xE816, "\xFE\x51", std::nullopt},
    {0xE817, "\xFE\x52", std::nullopt},
    {0xE818, "\xFE\x53", std::nullopt},
    {0xE831, "\xFE\x6C", std::nullopt},
    {0xE83B, "\xFE\x76", std::nullopt},
    {0xE855, "\xFE\x91", std::nullopt},
    // ... these supplementary characters, whose codes are the four-byte codes of their plane.
    {0x20087, "\x95\x32\x90\x31", "\xFE\x51"},
    {0x20089, "\x95\x32\x90\x33", "\xFE\x52"},
    {0x200CC, "\x95\x32\x97\x30", "\xFE\x53"},
    {0x215D7, "\x95\x36\xB9\x37", "\xFE\x6C"},
    {0x2298F, "\x96\x30\xBA\x35", "\xFE\x76"},
    {0x241FE, "\x96\x35\xB6\x30", "\xFE\x91"},
};

// The inverse rows, each code once. The four-byte codes at the top read here as the private-use
// characters that GB18030-2022 gave them.
constexpr DecodingDifference kDecodingDifferences[] = {
    {"\x84\x31\x82\x36", 0xE78D, std::nullopt},
    {"\x84\x31\x82\x38", 0xE78E, std::nullopt},
    {"\x84\x31\x82\x37", 0xE78F, std::nullopt},
    {"\x84\x31\x82\x39", 0xE790, std::nullopt},
    {"\x84\x31\x83\x30", 0xE791, std::nullopt},
    {"\x84\x31\x83\x31", 0xE792, std::nullopt},
    {"\x84\x31\x83\x32", 0xE793, std::nullopt},
    {"\x84\x31\x83\x33", 0xE794, std::nullopt},
    {"\x84\x31\x83\x34", 0xE795, std::nullopt},
    {"\x84\x31\x83\x35", 0xE796, std::nullopt},
    {"\x82\x35\x90\x37", 0xE81E, std::nullopt},
    {"\x82\x35\x90\x38", 0xE826, std::nullopt},
    {"\x82\x35\x90\x39", 0xE82B, std::nullopt},
    {"\x82\x35\x91\x30", 0xE82C, std::nullopt},
    {"\x82\x35\x91\x31", 0xE832, std::nullopt},
    {"\x82\x35\x91\x32", 0xE843, std::nullopt},
    {"\x82\x35\x91\x33", 0xE854, std::nullopt},
    {"\x82\x35\x91\x34", 0xE864, std::nullopt},
    {"\xFE\x51", 0xE816, 0x20087},
    {"\xFE\x52", 0xE817, 0x20089},
    {"\xFE\x53", 0xE818, 0x200CC},
    {"\xFE\x6C", 0xE831, 0x215D7},
    {"\xFE\x76", 0xE83B, 0x2298F},
    {"\xFE\x91", 0xE855, 0x241FE},
};

// Byte i holds bits 8i to 8i+7, so U+E816 becomes 16 E8 00 00.
std::string utf32le_of(char32_t character) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(character >> (8 * i) & 0xFF);
  return bytes;
}

}  // namespace

SystemConverter::SystemConverter(const char* to, const char* from) : handle_(iconv_open(to, from)) {
  // iconv_open signals failure with (iconv_t)-1. Throwing here means no converter exists with that
  // handle, so the destructor never closes it.
  if (handle_ == reinterpret_cast<void*>(-1)) {
    throw std::runtime_error(std::string("the system cannot convert from ") + from + " to " + to);
  }
}

SystemConverter::~SystemConverter() { iconv_close(handle_of(handle_)); }

std::optional<std::string> SystemConverter::convert(std::string_view input) {
  // A call with all null pointers resets the shift state, so a refused earlier input cannot affect
  // this one.
  iconv(handle_of(handle_), nullptr, nullptr, nullptr, nullptr);
  std::string output;
  char* in = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  char chunk[4096];
  for (;;) {
    char* out = chunk;
    std::size_t out_left = sizeof chunk;
    // errno is read at once, before append can change it. Output written before a stop is kept.
    // E2BIG means the chunk filled, so the loop runs again on what is left; any other error,
    // invalid or cut off, gives nothing.
    const std::size_t result = iconv(handle_of(handle_), &in, &in_left, &out, &out_left);
    const int error = errno;
    output.append(chunk, out);
    if (result != static_cast<std::size_t>(-1)) return output;
    if (error != E2BIG) return std::nullopt;
  }
}

std::optional<SystemConverter::Refusal> SystemConverter::refusal(std::string_view input) {
  iconv(handle_of(handle_), nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  for (;;) {
    char chunk[4096];
    char* out = chunk;
    std::size_t out_left = sizeof chunk;
    const std::size_t result = iconv(handle_of(handle_), &in, &in_left, &out, &out_left);
    const int error = errno;
    // iconv returned normally, so all of the input converted.
    if (result != static_cast<std::size_t>(-1)) return std::nullopt;
    if (error != E2BIG) {
      // The offset is the number of bytes consumed before the character it stopped at. EINVAL
      // marks a sequence cut off by the end; for "ab\x81" this gives offset 2 with cut_off true.
      return Refusal{static_cast<std::size_t>(in - input.data()), error == EINVAL};
    }
  }
}

std::span<const EncodingDifference> glibc_236_encoding_differences() {
  return kEncodingDifferences;
}

std::span<const DecodingDifference> glibc_236_decoding_differences() {
  return kDecodingDifferences;
}

bool system_maps_as_gb18030_2022() {
  // U+E816 has no code in glibc 2.36, and FE 51 in GB18030-2022.
  static const bool maps = SystemConverter("GB18030", "UTF-32LE").convert(utf32le_of(0xE816)) ==
                           std::optional<std::string>("\xFE\x51");
  return maps;
}

// The corrections apply only when the probe finds the older mapping.
ReferenceMapping::ReferenceMapping() : corrected_(!system_maps_as_gb18030_2022()) {}

std::optional<std::string> ReferenceMapping::code_of(char32_t character) {
  // Characters not in the table fall through to the system's converter.
  if (corrected_) {
    for (const EncodingDifference& difference : kEncodingDifferences) {
      if (difference.character == character) return std::string(difference.code);
    }
  }
  return encoder_.convert(utf32le_of(character));
}

std::optional<char32_t> ReferenceMapping::character_of(std::string_view code) {
  if (corrected_) {
    for (const DecodingDifference& difference : kDecodingDifferences) {
      // The whole code must match, so a table row never matches a longer input that only starts
      // with its code.
      if (difference.code == code) return difference.character;
    }
  }
  const std::optional<std::string> utf32 = decoder_.convert(code);
  // One character is exactly four UTF-32 bytes; empty output, or input that reads as more than one
  // character, gives nothing.
  if (!utf32 || utf32->size() != 4) return std::nullopt;
  char32_t character = 0;
  // Rebuilds from the highest byte down, so 16 E8 00 00 gives 0xE816.
  for (int i = 3; i >= 0; --i) character = character << 8 | static_cast<unsigned char>((*utf32)[i]);
  return character;
}

}  // namespace quiz::testing
