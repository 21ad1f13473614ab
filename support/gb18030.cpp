#include "support/gb18030.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "support/generated/gb18030_tables.h"
#include "support/utf8.h"

namespace quiz::gb18030 {
namespace {

using Byte = unsigned char;

const Byte* bytes_of(std::string_view text) { return reinterpret_cast<const Byte*>(text.data()); }

bool is_continuation(Byte byte) { return (byte & 0xC0) == 0x80; }

// Copies the ASCII bytes at `in` while there are any and the output has room for them, eight at
// a time where it can.
template <typename Unit>
void copy_ascii(const Byte*& in, const Byte* end, Unit*& out, Unit* out_end) {
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  while (end - in >= 8 && out_end - out >= 8) {
    std::uint64_t eight;
    std::memcpy(&eight, in, 8);
    if ((eight & kHighBits) != 0) break;
    if constexpr (sizeof(Unit) == 1) {
      std::memcpy(out, &eight, 8);
    } else {
      std::copy(in, in + 8, out);
    }
    in += 8;
    out += 8;
  }
  while (in < end && *in < 0x80 && out < out_end) {
    *out++ = static_cast<Unit>(*in++);
  }
}

// A UTF-8 sequence read: its character and length, or why there is none.
struct Utf8Character {
  char32_t character{};
  std::size_t length{};  // 0 when there is no whole character
  Stop stop{Stop::input_end};
};

// The length of the UTF-8 sequence that a lead byte starts, as the system's converter reads it:
// that of well-formed UTF-8, and for the old forms of four to six bytes (0xF5 to 0xFD) theirs,
// which never hold a scalar value but are cut off like any other while their bytes so far are
// continuation bytes. 0 for a byte that leads nothing.
std::size_t announced_utf8_length(Byte lead) {
  if (const std::size_t length = utf8_lead_length(lead); length != 0) return length;
  if (lead >= 0xF5 && lead <= 0xF7) return 4;
  if (lead >= 0xF8 && lead <= 0xFB) return 5;
  if (lead == 0xFC || lead == 0xFD) return 6;
  return 0;
}

// The multi-byte UTF-8 character at `in`, as the system's converter reads it: the lead byte says
// the length, every following byte must be a continuation byte, and the value must need that
// length and be a scalar value.
Utf8Character read_utf8(const Byte* in, const Byte* end) {
  const std::size_t length = announced_utf8_length(*in);
  if (length == 0) return {0, 0, Stop::invalid};
  char32_t character = *in & (0x7F >> length);
  const std::size_t available = std::min<std::size_t>(end - in, length);
  for (std::size_t at = 1; at < available; ++at) {
    if (!is_continuation(in[at])) return {0, 0, Stop::invalid};
    character = character << 6 | (in[at] & 0x3F);
  }
  if (available < length) return {0, 0, Stop::cut_off};
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (length > 4 || character < kLeast[length] || character > 0x10FFFF ||
      (character >= 0xD800 && character <= 0xDFFF)) {
    return {0, 0, Stop::invalid};
  }
  return {character, length, Stop::input_end};
}

// The common case on its own, for speed: a well-formed three-byte UTF-8 character (most Chinese
// characters) that has a two-byte code. That code, or 0 for every other case.
std::uint16_t two_byte_code_of_three_byte_utf8(const Byte* in, const Byte* end) {
  if ((in[0] & 0xF0) != 0xE0 || end - in < 3 || !is_continuation(in[1]) ||
      !is_continuation(in[2])) {
    return 0;
  }
  const char32_t character = (in[0] & 0x0F) << 12 | (in[1] & 0x3F) << 6 | (in[2] & 0x3F);
  if (character < 0x800 || (character >= 0xD800 && character <= 0xDFFF)) return 0;
  return kTwoByteCodes[character];
}

// The run that holds `value` among runs in the order of their `First` field, or nullptr.
template <std::uint16_t FourByteRun::*First>
const FourByteRun* run_holding(const FourByteRun* runs, std::uint32_t value) {
  const FourByteRun* run =
      std::upper_bound(runs, runs + kFourByteRunCount, value,
                       [](std::uint32_t key, const FourByteRun& run) { return key < run.*First; });
  if (run == runs) return nullptr;
  --run;
  return value - run->*First < run->length ? run : nullptr;
}

// The four-byte code index of a character of the basic plane that has no two-byte code.
std::optional<std::uint32_t> basic_plane_index(char32_t character) {
  const FourByteRun* run =
      run_holding<&FourByteRun::first_character>(kFourByteRunsByCharacter, character);
  if (run == nullptr) return std::nullopt;
  return run->first_index + (character - run->first_character);
}

// The character of a four-byte code index.
std::optional<char32_t> four_byte_character(std::uint32_t index) {
  if (index >= kFirstSupplementaryIndex) {
    const std::uint32_t offset = index - kFirstSupplementaryIndex;
    if (offset >= 0x100000) return std::nullopt;
    return 0x10000 + offset;
  }
  const FourByteRun* run = run_holding<&FourByteRun::first_index>(kFourByteRunsByIndex, index);
  if (run == nullptr) return std::nullopt;
  return run->first_character + (index - run->first_index);
}

// Writes the GB18030 code of a character of U+0080 or above; nullptr when it has none.
char* put_gb18030(char32_t character, char* out) {
  std::uint32_t index;
  if (character < 0x10000) {
    if (const std::uint16_t code = kTwoByteCodes[character]; code != 0) {
      out[0] = static_cast<char>(code >> 8);
      out[1] = static_cast<char>(code & 0xFF);
      return out + 2;
    }
    const std::optional<std::uint32_t> basic = basic_plane_index(character);
    if (!basic) return nullptr;
    index = *basic;
  } else {
    index = kFirstSupplementaryIndex + (character - 0x10000);
  }
  out[3] = static_cast<char>('0' + index % 10);
  index /= 10;
  out[2] = static_cast<char>(0x81 + index % 126);
  index /= 126;
  out[1] = static_cast<char>('0' + index % 10);
  out[0] = static_cast<char>(0x81 + index / 10);
  return out + 4;
}

// Writes a character in the output's form: UTF-8 here, UTF-16 below.
char* put_unit(char32_t character, char* out) {
  if (character < 0x80) {
    *out = static_cast<char>(character);
    return out + 1;
  }
  if (character < 0x800) {
    out[0] = static_cast<char>(0xC0 | character >> 6);
    out[1] = static_cast<char>(0x80 | (character & 0x3F));
    return out + 2;
  }
  if (character < 0x10000) {
    out[0] = static_cast<char>(0xE0 | character >> 12);
    out[1] = static_cast<char>(0x80 | (character >> 6 & 0x3F));
    out[2] = static_cast<char>(0x80 | (character & 0x3F));
    return out + 3;
  }
  out[0] = static_cast<char>(0xF0 | character >> 18);
  out[1] = static_cast<char>(0x80 | (character >> 12 & 0x3F));
  out[2] = static_cast<char>(0x80 | (character >> 6 & 0x3F));
  out[3] = static_cast<char>(0x80 | (character & 0x3F));
  return out + 4;
}

char16_t* put_unit(char32_t character, char16_t* out) {
  if (character < 0x10000) {
    *out = static_cast<char16_t>(character);
    return out + 1;
  }
  character -= 0x10000;
  out[0] = static_cast<char16_t>(0xD800 + (character >> 10));
  out[1] = static_cast<char16_t>(0xDC00 + (character & 0x3FF));
  return out + 2;
}

// A GB18030 character read: its character and length, or why there is none.
struct Gb18030Character {
  char32_t character{};
  std::size_t length{};  // 0 when there is no whole character
  Stop stop{Stop::input_end};
};

bool is_digit(Byte byte) { return byte >= '0' && byte <= '9'; }
bool is_multi_byte_lead(Byte byte) { return byte >= 0x81 && byte <= 0xFE; }

// The common case on its own, for speed: a valid two-byte code. Its character in UTF-8 as
// kTwoByteUtf8 holds it, or 0 for every other case.
std::uint32_t utf8_of_two_byte_code(const Byte* in, const Byte* end) {
  if (!is_multi_byte_lead(in[0]) || end - in < 2 || in[1] < 0x40) return 0;
  return kTwoByteUtf8[(in[0] - 0x81) * 192 + (in[1] - 0x40)];
}

std::size_t packed_utf8_length(std::uint32_t utf8) { return (utf8 & 0xFF) >= 0xE0 ? 3 : 2; }

char32_t character_of_packed_utf8(std::uint32_t utf8) {
  if (packed_utf8_length(utf8) == 2) return (utf8 & 0x1F) << 6 | (utf8 >> 8 & 0x3F);
  return (utf8 & 0x0F) << 12 | (utf8 >> 8 & 0x3F) << 6 | (utf8 >> 16 & 0x3F);
}

// Writes a character of a two-byte code, given as kTwoByteUtf8 holds it. In UTF-8 that is the
// table's bytes as they are, stored at once where the byte order allows: the fourth byte written
// lies within the room every character is given, and the next character overwrites it.
char* put_two_byte_character(std::uint32_t utf8, char* out) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(out, &utf8, 4);
  } else {
    for (int i = 0; i < 3; ++i) out[i] = static_cast<char>(utf8 >> (8 * i) & 0xFF);
  }
  return out + packed_utf8_length(utf8);
}

char16_t* put_two_byte_character(std::uint32_t utf8, char16_t* out) {
  *out = static_cast<char16_t>(character_of_packed_utf8(utf8));
  return out + 1;
}

// The multi-byte GB18030 character at `in`, as glibc 2.41 reads it: the second byte says whether
// it has two bytes or four, and all of them must be there before the rest is looked at.
Gb18030Character read_gb18030(const Byte* in, const Byte* end) {
  if (!is_multi_byte_lead(in[0])) return {0, 0, Stop::invalid};
  if (end - in < 2) return {0, 0, Stop::cut_off};
  const Byte second = in[1];
  if (second >= 0x40) {
    const std::uint32_t utf8 = utf8_of_two_byte_code(in, end);
    if (utf8 == 0) return {0, 0, Stop::invalid};
    return {character_of_packed_utf8(utf8), 2, Stop::input_end};
  }
  if (!is_digit(second)) return {0, 0, Stop::invalid};
  if (end - in < 4) return {0, 0, Stop::cut_off};
  if (!is_multi_byte_lead(in[2]) || !is_digit(in[3])) return {0, 0, Stop::invalid};
  const std::uint32_t index =
      (((in[0] - 0x81u) * 10 + (second - '0')) * 126 + (in[2] - 0x81u)) * 10 + (in[3] - '0');
  const std::optional<char32_t> character = four_byte_character(index);
  if (!character) return {0, 0, Stop::invalid};
  return {*character, 4, Stop::input_end};
}

template <typename Unit>
Progress decode(std::string_view gb18030, Unit* const out, std::size_t out_size) {
  constexpr std::size_t kRoom = sizeof(Unit) == 1 ? kMostBytesPerCharacter : kMostUnitsPerCharacter;
  const Byte* const begin = bytes_of(gb18030);
  const Byte* const end = begin + gb18030.size();
  Unit* const out_end = out + out_size;
  const Byte* in = begin;
  Unit* at = out;
  auto progress = [&](Stop stop) {
    return Progress{static_cast<std::size_t>(in - begin), static_cast<std::size_t>(at - out), stop};
  };
  while (in < end) {
    if (static_cast<std::size_t>(out_end - at) < kRoom) return progress(Stop::output_full);
    if (*in < 0x80) {
      copy_ascii(in, end, at, out_end);
      continue;
    }
    if (const std::uint32_t utf8 = utf8_of_two_byte_code(in, end); utf8 != 0) {
      at = put_two_byte_character(utf8, at);
      in += 2;
      continue;
    }
    const Gb18030Character read = read_gb18030(in, end);
    if (read.length == 0) return progress(read.stop);
    at = put_unit(read.character, at);
    in += read.length;
  }
  return progress(Stop::input_end);
}

}  // namespace

Progress utf8_to_gb18030(std::string_view utf8, char* const out, std::size_t out_size) {
  const Byte* const begin = bytes_of(utf8);
  const Byte* const end = begin + utf8.size();
  char* const out_end = out + out_size;
  const Byte* in = begin;
  char* at = out;
  auto progress = [&](Stop stop) {
    return Progress{static_cast<std::size_t>(in - begin), static_cast<std::size_t>(at - out), stop};
  };
  while (in < end) {
    if (static_cast<std::size_t>(out_end - at) < kMostBytesPerCharacter) {
      return progress(Stop::output_full);
    }
    if (*in < 0x80) {
      copy_ascii(in, end, at, out_end);
      continue;
    }
    if (const std::uint16_t code = two_byte_code_of_three_byte_utf8(in, end); code != 0) {
      at[0] = static_cast<char>(code >> 8);
      at[1] = static_cast<char>(code & 0xFF);
      at += 2;
      in += 3;
      continue;
    }
    const Utf8Character read = read_utf8(in, end);
    if (read.length == 0) return progress(read.stop);
    char* const next = put_gb18030(read.character, at);
    if (next == nullptr) return progress(Stop::invalid);
    at = next;
    in += read.length;
  }
  return progress(Stop::input_end);
}

Progress gb18030_to_utf8(std::string_view gb18030, char* out, std::size_t out_size) {
  return decode(gb18030, out, out_size);
}

Progress gb18030_to_utf16(std::string_view gb18030, char16_t* out, std::size_t out_size) {
  return decode(gb18030, out, out_size);
}

char* put_utf8(char32_t character, char* out) { return put_unit(character, out); }

}  // namespace quiz::gb18030
