// Makes support/generated/gb18030_tables.cpp, the tables of the quiz's GB18030 codec, from the
// reference mapping (tests/support/gb18030_reference.h: glibc 2.41's, or glibc 2.36's with the
// known differences put right), and checks that the mapping has the shape the codec assumes: ASCII
// as it is, every two-byte code one character of the basic plane and back, four-byte codes of the
// basic plane in runs, the supplementary planes in one run from 90 30 81 30, every other code
// invalid. Prints the file on standard output; exits non-zero, printing nothing, when the mapping
// does not fit. It is built with the tests, beside the reference (tests/support/CMakeLists.txt).
//
//   make_gb18030_tables > support/generated/gb18030_tables.cpp
//   clang-format -i support/generated/gb18030_tables.cpp

#include <gnu/libc-version.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/generated/gb18030_tables.h"
#include "tests/support/gb18030_reference.h"

namespace {

using quiz::gb18030::FourByteRun;
using quiz::gb18030::kFirstSupplementaryIndex;
using quiz::gb18030::kTwoByteCodeCount;
using quiz::testing::ReferenceMapping;

// The four-byte codes up to this index lie before the supplementary run: those of the basic
// plane and the unassigned ones after them (first byte 0x81 to 0x8F).
constexpr std::uint32_t kBasicPlaneIndexEnd = kFirstSupplementaryIndex;
constexpr std::uint32_t kFourByteCodeCount = 126 * 10 * 126 * 10;

[[noreturn]] void misfit(const std::string& what) {
  std::cerr << "make_gb18030_tables: the reference mapping does not fit the codec: " << what
            << '\n';
  std::exit(1);
}

std::string hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", value);
  return text;
}

std::string four_byte_code(std::uint32_t index) {
  std::string code(4, '\0');
  code[3] = static_cast<char>('0' + index % 10);
  index /= 10;
  code[2] = static_cast<char>(0x81 + index % 126);
  index /= 126;
  code[1] = static_cast<char>('0' + index % 10);
  code[0] = static_cast<char>(0x81 + index / 10);
  return code;
}

std::optional<std::uint32_t> four_byte_index(const std::string& code) {
  if (code.size() != 4) return std::nullopt;
  auto byte = [&](int at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(code[at]));
  };
  return (((byte(0) - 0x81) * 10 + byte(1) - '0') * 126 + byte(2) - 0x81) * 10 + byte(3) - '0';
}

struct Tables {
  std::vector<std::uint16_t> two_byte_codes = std::vector<std::uint16_t>(0x10000);
  std::vector<char16_t> two_byte_characters = std::vector<char16_t>(kTwoByteCodeCount);
  std::vector<FourByteRun> runs;
};

void read_single_bytes(ReferenceMapping& reference) {
  for (std::uint32_t byte = 0; byte <= 0xFF; ++byte) {
    const std::optional<char32_t> character = reference.character_of(std::string(1, char(byte)));
    const bool valid = byte < 0x80;
    if (valid ? character != byte : character.has_value()) misfit("single byte 0x" + hex(byte));
    if (valid && reference.code_of(byte) != std::string(1, char(byte)))
      misfit("the code of U+" + hex(byte));
  }
}

void read_two_byte_codes(ReferenceMapping& reference, Tables& tables) {
  for (std::uint32_t at = 0; at < kTwoByteCodeCount; ++at) {
    const std::uint32_t code = (0x81 + at / 192) << 8 | (0x40 + at % 192);
    const std::optional<char32_t> character =
        reference.character_of(std::string{char(code >> 8), char(code & 0xFF)});
    if (!character) continue;
    if (*character < 0x80 || *character > 0xFFFF) misfit("two-byte code 0x" + hex(code));
    tables.two_byte_characters[at] = static_cast<char16_t>(*character);
  }
}

// The codes of the basic plane: two-byte codes into their table, four-byte codes into runs.
void read_basic_plane(ReferenceMapping& reference, Tables& tables) {
  for (std::uint32_t character = 0x80; character <= 0xFFFF; ++character) {
    if (character >= 0xD800 && character <= 0xDFFF) continue;
    const std::optional<std::string> code = reference.code_of(character);
    if (!code) continue;
    if (code->size() == 2) {
      const std::uint32_t value =
          static_cast<unsigned char>((*code)[0]) << 8 | static_cast<unsigned char>((*code)[1]);
      const std::uint32_t at = ((value >> 8) - 0x81) * 192 + (value & 0xFF) - 0x40;
      if (value < 0x8140 || tables.two_byte_characters[at] != character) {
        misfit("the two-byte code of U+" + hex(character) + " does not read back");
      }
      tables.two_byte_codes[character] = static_cast<std::uint16_t>(value);
      continue;
    }
    const std::optional<std::uint32_t> index = four_byte_index(*code);
    if (!index || *index >= kBasicPlaneIndexEnd || four_byte_code(*index) != *code) {
      misfit("the code of U+" + hex(character));
    }
    std::vector<FourByteRun>& runs = tables.runs;
    if (!runs.empty() && runs.back().first_character + runs.back().length == character &&
        runs.back().first_index + runs.back().length == *index) {
      ++runs.back().length;
    } else {
      runs.push_back(
          {static_cast<std::uint16_t>(character), static_cast<std::uint16_t>(*index), 1});
    }
  }
  for (std::uint32_t at = 0; at < kTwoByteCodeCount; ++at) {
    const char16_t character = tables.two_byte_characters[at];
    const std::uint32_t code = (0x81 + at / 192) << 8 | (0x40 + at % 192);
    if (character != 0 && tables.two_byte_codes[character] != code) {
      misfit("two characters share two-byte code 0x" + hex(code));
    }
  }
}

std::optional<char32_t> run_character(const std::vector<FourByteRun>& runs, std::uint32_t index) {
  for (const FourByteRun& run : runs) {
    if (index >= run.first_index && index < run.first_index + run.length) {
      return run.first_character + (index - run.first_index);
    }
  }
  return std::nullopt;
}

// Every four-byte code reads as the runs and the supplementary run say, and nothing else reads.
void check_four_byte_codes(ReferenceMapping& reference, const Tables& tables) {
  for (std::uint32_t index = 0; index < kFourByteCodeCount; ++index) {
    std::optional<char32_t> expected;
    if (index < kBasicPlaneIndexEnd) {
      expected = run_character(tables.runs, index);
    } else if (index - kFirstSupplementaryIndex < 0x100000) {
      expected = 0x10000 + (index - kFirstSupplementaryIndex);
    }
    if (reference.character_of(four_byte_code(index)) != expected) {
      misfit("four-byte code index " + std::to_string(index));
    }
  }
  for (char32_t character = 0x10000; character <= 0x10FFFF; ++character) {
    if (reference.code_of(character) !=
        four_byte_code(kFirstSupplementaryIndex + (character - 0x10000))) {
      misfit("the code of U+" + hex(character));
    }
  }
}

template <typename Value>
void print_array(std::ostream& out, const char* declaration, const std::vector<Value>& values) {
  out << declaration << " = {\n";
  for (std::size_t at = 0; at < values.size(); ++at) {
    out << (at % 9 == 0 ? "    0x" : " 0x") << hex(values[at]) << ',';
    if (at % 9 == 8 || at + 1 == values.size()) out << '\n';
  }
  out << "};\n\n";
}

void print_runs(std::ostream& out, const char* name, const std::vector<FourByteRun>& runs) {
  out << "const FourByteRun " << name << "[] = {\n";
  for (const FourByteRun& run : runs) {
    out << "    {0x" << hex(run.first_character) << ", " << run.first_index << ", " << run.length
        << "},\n";
  }
  out << "};\n\n";
}

void print_tables(const Tables& tables) {
  std::ostringstream out;
  out << "// Made by support/generated/make_gb18030_tables.cpp; do not edit. The tables that\n"
         "// gb18030_tables.h describes, from the GB18030 mapping of glibc 2.41 (GB18030-2022 as\n"
         "// glibc maps it).\n"
         "// Made on glibc "
      << gnu_get_libc_version()
      << (quiz::testing::system_maps_as_gb18030_2022()
              ? ", whose converter has that mapping.\n"
              : ", whose converter's mapping was put right where it differs.\n")
      << "// To make them again, in a tree configured with the default preset:\n"
         "//   cmake --build build/default --target make_gb18030_tables\n"
         "//   build/default/tests/support/make_gb18030_tables > "
         "support/generated/gb18030_tables.cpp\n"
         "//   clang-format -i support/generated/gb18030_tables.cpp\n\n"
         "#include \"support/generated/gb18030_tables.h\"\n\n"
         "namespace quiz::gb18030 {\n\n";
  print_array(out, "const std::uint16_t kTwoByteCodes[0x10000]", tables.two_byte_codes);
  std::vector<std::uint32_t> utf8(kTwoByteCodeCount);
  for (std::size_t at = 0; at < kTwoByteCodeCount; ++at) {
    if (tables.two_byte_characters[at] == 0) continue;
    const std::string bytes = quiz::testing::utf8_of(tables.two_byte_characters[at]);
    for (std::size_t i = bytes.size(); i-- > 0;) {
      utf8[at] = utf8[at] << 8 | static_cast<unsigned char>(bytes[i]);
    }
  }
  print_array(out, "const std::uint32_t kTwoByteUtf8[kTwoByteCodeCount]", utf8);
  std::vector<FourByteRun> runs = tables.runs;
  out << "const std::size_t kFourByteRunCount = " << runs.size() << ";\n\n";
  print_runs(out, "kFourByteRunsByCharacter", runs);
  std::sort(runs.begin(), runs.end(), [](const FourByteRun& one, const FourByteRun& other) {
    return one.first_index < other.first_index;
  });
  print_runs(out, "kFourByteRunsByIndex", runs);
  out << "}  // namespace quiz::gb18030\n";
  std::cout << out.str();
}

}  // namespace

int main() {
  ReferenceMapping reference;
  Tables tables;
  read_single_bytes(reference);
  read_two_byte_codes(reference, tables);
  read_basic_plane(reference, tables);
  check_four_byte_codes(reference, tables);
  print_tables(tables);
  return 0;
}
