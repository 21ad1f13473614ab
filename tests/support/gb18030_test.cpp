// The codec against the system's converter over the whole repertoire: every Unicode scalar
// value, every one-, two- and four-byte GB18030 code, valid or not, and every short UTF-8
// sequence. Where the system maps as GB18030-2022 (glibc 2.38 and later) the codec must agree
// with it everywhere; on glibc 2.36 it must differ exactly on the characters and codes that
// tests/support/gb18030_reference.cpp names, and there give GB18030-2022's codes.

#include "support/gb18030.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "support/encoding.h"
#include "tests/support/gb18030_reference.h"

namespace quiz {
namespace {

using gb18030::Progress;
using gb18030::Stop;
using testing::SystemConverter;
using testing::utf8_of;

// The codec's conversion of a whole input, or nothing when it stops short of the end.
std::optional<std::string> codec_code(std::string_view utf8) {
  char out[16];
  const Progress progress = gb18030::utf8_to_gb18030(utf8, out, sizeof out);
  if (progress.stop != Stop::input_end) return std::nullopt;
  return std::string(out, progress.written);
}

std::optional<char32_t> codec_character(std::string_view gb18030) {
  char16_t out[4];
  const Progress progress = gb18030::gb18030_to_utf16(gb18030, out, std::size(out));
  if (progress.stop != Stop::input_end || progress.written == 0) return std::nullopt;
  if (progress.written == 1) return out[0];
  return 0x10000 + ((out[0] - 0xD800) << 10) + (out[1] - 0xDC00);
}

// What the codec makes of a GB18030 code, in the terms of the system's converter.
std::optional<std::string> codec_utf8(std::string_view gb18030) {
  char out[16];
  const Progress progress = gb18030::gb18030_to_utf8(gb18030, out, sizeof out);
  if (progress.stop != Stop::input_end) return std::nullopt;
  return std::string(out, progress.written);
}

// Where and why the codec stops in `input`, in the terms of the system's converter.
template <typename Step>
std::optional<SystemConverter::Refusal> codec_refusal(Step step, std::string_view input) {
  char out[64];
  const Progress progress = step(input, out, sizeof out);
  if (progress.stop == Stop::input_end) return std::nullopt;
  return SystemConverter::Refusal{progress.read, progress.stop == Stop::cut_off};
}

std::string hex(std::string_view bytes) {
  std::string text;
  char digits[4];
  for (unsigned char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", byte);
    text += digits;
  }
  return text;
}

std::string describe(const std::optional<std::string>& bytes) {
  return bytes ? hex(*bytes) : "refused";
}

// Where the codec and the system's converter differ, one line each: input, codec, system.
using Differences = std::set<std::string>;

std::string difference(std::string_view input, const std::optional<std::string>& codec,
                       const std::optional<std::string>& system) {
  return hex(input) + ": " + describe(codec) + " / " + describe(system);
}

Differences known_encoding_differences() {
  Differences known;
  for (const testing::EncodingDifference& row : testing::glibc_236_encoding_differences()) {
    const std::optional<std::string> older =
        row.glibc_236_code ? std::optional<std::string>(*row.glibc_236_code) : std::nullopt;
    known.insert(difference(utf8_of(row.character), std::string(row.code), older));
  }
  return known;
}

Differences known_decoding_differences() {
  Differences known;
  for (const testing::DecodingDifference& row : testing::glibc_236_decoding_differences()) {
    const std::optional<std::string> older =
        row.glibc_236_character ? std::optional<std::string>(utf8_of(*row.glibc_236_character))
                                : std::nullopt;
    known.insert(difference(row.code, utf8_of(row.character), older));
  }
  return known;
}

void expect_known(const Differences& found, const Differences& known_on_glibc_236) {
  if (testing::system_maps_as_gb18030_2022()) {
    EXPECT_EQ(found, Differences{});
  } else {
    EXPECT_EQ(found, known_on_glibc_236);
  }
}

// Every scalar value has exactly one code, the system's (or GB18030-2022's where glibc 2.36
// differs), no two share one, and each code reads back as its character.
TEST(Gb18030Repertoire, EveryCharacterHasTheReferenceCodeOfItsOwnAndReadsBack) {
  SystemConverter system("GB18030", "UTF-8");
  Differences differences;
  std::unordered_set<std::string> codes;
  std::size_t characters = 0;
  for (char32_t character = 0; character <= 0x10FFFF; ++character) {
    if (character >= 0xD800 && character <= 0xDFFF) continue;
    ++characters;
    const std::string utf8 = utf8_of(character);
    const std::optional<std::string> codec = codec_code(utf8);
    const std::optional<std::string> reference = system.convert(utf8);
    if (codec != reference) differences.insert(difference(utf8, codec, reference));
    if (!codec) continue;
    codes.insert(*codec);
    if (codec_character(*codec) != character) ADD_FAILURE() << hex(*codec) << " reads otherwise";
  }
  expect_known(differences, known_encoding_differences());
  EXPECT_EQ(codes.size(), characters);
}

// Every one-, two- and four-byte code, and the codes with a byte out of range, read as the
// system reads them: the same character, or a refusal at the same byte for the same reason
// (invalid, or cut off by the end). Every code that reads encodes back to itself.
TEST(Gb18030Repertoire, EveryCodeReadsAsTheReferenceAndEncodesBack) {
  SystemConverter system("UTF-8", "GB18030");
  Differences differences;
  std::size_t valid_codes = 0;
  auto check = [&](const std::string& code) {
    const std::optional<std::string> codec = codec_utf8(code);
    const std::optional<std::string> reference = system.convert(code);
    if (codec != reference) differences.insert(difference(code, codec, reference));
    if (codec) {
      ++valid_codes;
      if (codec_code(*codec) != code) ADD_FAILURE() << hex(code) << " does not encode back";
      return;
    }
    if (!reference && codec_refusal(gb18030::gb18030_to_utf8, code) != system.refusal(code)) {
      ADD_FAILURE() << hex(code) << " refused otherwise";
    }
  };
  for (int first = 0; first <= 0xFF; ++first) check(std::string(1, char(first)));
  for (int first = 0x80; first <= 0xFF; ++first) {
    for (int second = 0; second <= 0xFF; ++second) check({char(first), char(second)});
  }
  for (int first = 0x80; first <= 0xFF; ++first) {
    for (int second = '0'; second <= '9'; ++second) {
      for (int third = 0; third <= 0xFF; ++third) {
        check({char(first), char(second), char(third)});
        for (int fourth = 0x2F; fourth <= 0x3A; ++fourth) {
          check({char(first), char(second), char(third), char(fourth)});
        }
      }
    }
  }
  expect_known(differences, known_decoding_differences());
  // ASCII, 23,940 two-byte codes, 39,420 four-byte codes of the basic plane and 1,048,576 of the
  // supplementary planes.
  EXPECT_EQ(valid_codes, 128u + 23940u + 39420u + 0x100000u);
}

// Every UTF-8 sequence of a lead byte and one more byte, with or without a few more, converts
// or is refused as the system's converter does it: at the same byte, for the same reason.
TEST(Gb18030Repertoire, Utf8IsReadAsTheSystemReadsIt) {
  SystemConverter system("GB18030", "UTF-8");
  const std::string tails[] = {"",         "\x80",         "\xBF",     "\x80\x80",
                               "\x80\x41", "\x80\x80\x80", "\x80\xC0", "\x80\x80\x80\x80"};
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (int second = 0; second <= 0xFF; ++second) {
      for (const std::string& tail : tails) {
        const std::string input = std::string{char(lead), char(second)} + tail;
        if (codec_refusal(gb18030::utf8_to_gb18030, input) != system.refusal(input)) {
          ADD_FAILURE() << hex(input) << " read otherwise";
        }
      }
    }
  }
}

// A text with every kind of character, long enough that the pieces cross the codec's buffers.
std::string long_mixed_text() {
  const char32_t characters[] = {'a',      0xE9,   0x4E2D, 0xE78D, 0xE816, 0x20087,
                                 0x10FFFF, 0xFFFF, 0x3000, '\r',   '\n',   0x9FB4};
  std::string text;
  for (std::size_t i = 0; text.size() < 200 * 1024; ++i) {
    text += utf8_of(characters[i % std::size(characters)]);
  }
  return text;
}

// Pieces of every small size and of sizes around the buffers give what the whole gives, whether
// the text converts, holds an invalid byte, or ends inside a character.
TEST(Utf8ToGb18030Stream, PiecesOfAnySizeGiveTheWholeConversion) {
  const std::string text = long_mixed_text();
  const struct {
    const char* name;
    std::string input;
  } inputs[] = {
      {"valid", text},
      {"an invalid byte far in", text.substr(0, 100'003) + "\xFF" + text.substr(100'003)},
      {"cut off at the end", text + "\xF0\xA0\x82"},
      {"a six-byte form at the end", text + "\xFC\x80\x80\x80\x80"},
  };
  const std::size_t sizes[] = {1,     2,     3,     4,     5,     6,     7,    8,
                               16383, 16384, 16385, 65535, 65536, 65537, 65538};
  for (const auto& input : inputs) {
    const std::optional<Bytes> whole = utf8_to_gb18030(input.input);
    for (std::size_t size : sizes) {
      SCOPED_TRACE(::testing::Message() << input.name << ", pieces of " << size);
      Utf8ToGb18030Stream stream(input.input.size());
      bool refused = false;
      for (std::size_t at = 0; at < input.input.size(); at += size) {
        const bool added = stream.add(std::string_view(input.input).substr(at, size));
        EXPECT_FALSE(refused && added);
        refused = !added;
      }
      EXPECT_EQ(stream.finish(), whole);
      EXPECT_EQ(refused, input.name == std::string("an invalid byte far in"));
    }
  }
}

}  // namespace
}  // namespace quiz
