#pragma once
// The tables of the GB18030 codec (gb18030.cpp), made by a program from the mapping of glibc
// 2.41 (GB18030-2022 as glibc maps it) and kept in gb18030_tables.cpp, which says how to make
// them again.
//
// A GB18030 character is one byte (ASCII), two bytes (first 0x81 to 0xFE, second 0x40 to 0xFE
// but not 0x7F) or four bytes (first and third 0x81 to 0xFE, second and fourth '0' to '9').
// Four-byte codes are numbered in order: index = (((b1 - 0x81) * 10 + b2 - '0') * 126 + b3 -
// 0x81) * 10 + b4 - '0'. The characters of the basic plane that have no two-byte code have
// four-byte codes that follow their order in runs; the supplementary planes follow in one run.

#include <cstddef>
#include <cstdint>

namespace quiz::gb18030 {

// The two-byte code of each character of the basic plane (first byte in the high half), or 0
// when its code has four bytes or there is none.
extern const std::uint16_t kTwoByteCodes[0x10000];

// The character of each two-byte code at (first - 0x81) * 192 + (second - 0x40), or 0 when the
// code is not valid. The character is given in UTF-8, which the commonest conversion writes: two
// or three bytes (all these characters lie between U+0080 and U+FFFF), the first in the lowest
// byte of the value.
inline constexpr std::size_t kTwoByteCodeCount = 126 * 192;
extern const std::uint32_t kTwoByteUtf8[kTwoByteCodeCount];

// A run of characters of the basic plane whose four-byte code indexes follow each other.
struct FourByteRun {
  std::uint16_t first_character;
  std::uint16_t first_index;
  std::uint16_t length;
};

// The runs, once in the order of their characters and once in the order of their indexes:
// GB18030-2022 gave a few private-use characters codes out of their order.
extern const std::size_t kFourByteRunCount;
extern const FourByteRun kFourByteRunsByCharacter[];
extern const FourByteRun kFourByteRunsByIndex[];

// U+10000 to U+10FFFF have the four-byte codes from this index on (90 30 81 30), in order.
inline constexpr std::uint32_t kFirstSupplementaryIndex = 189000;

}  // namespace quiz::gb18030
