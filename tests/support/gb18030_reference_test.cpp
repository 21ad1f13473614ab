// The codec against the system's converter over the whole repertoire: every Unicode scalar
// value, every one-, two- and four-byte GB18030 code, valid or not, and every short UTF-8
// sequence. Where the system maps as GB18030-2022 (glibc 2.38 and later) the codec must agree
// with it everywhere; on glibc 2.36 it must differ exactly on the characters and codes that
// tests/support/gb18030_reference.cpp names, and there give GB18030-2022's codes.

#include "tests/support/gb18030_reference.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/encoding.h"
#include "support/gb18030.h"
#include "tests/support/codec_probes.h"

namespace quiz {
namespace {

using gb18030::Progress;
using gb18030::Stop;
using testing::codec_code;
using testing::codec_utf8;
using testing::hex;
using testing::SystemConverter;
using testing::utf8_of;

// Where and why the codec stops in `input`, in the terms of the system's converter.
template <typename Step>
std::optional<SystemConverter::Refusal> codec_refusal(Step step, std::string_view input) {
  char out[64];
  const Progress progress = step(input, out, sizeof out);
  if (progress.stop == Stop::input_end) return std::nullopt;
  return SystemConverter::Refusal{progress.read, progress.stop == Stop::cut_off};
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

// Every scalar value has the system's code (or GB18030-2022's where glibc 2.36 differs).
TEST(Gb18030Reference, EveryCharacterHasTheReferenceCode) {
  SystemConverter system("GB18030", "UTF-8");
  Differences differences;
  testing::for_each_scalar_value([&](char32_t character) {
    const std::string utf8 = utf8_of(character);
    const std::optional<std::string> codec = codec_code(utf8);
    const std::optional<std::string> reference = system.convert(utf8);
    if (codec != reference) differences.insert(difference(utf8, codec, reference));
  });
  expect_known(differences, known_encoding_differences());
}

// Every one-, two- and four-byte code, and the codes with a byte out of range, read as the
// system reads them: the same character, or a refusal at the same byte for the same reason
// (invalid, or cut off by the end).
TEST(Gb18030Reference, EveryCodeReadsAsTheReference) {
  SystemConverter system("UTF-8", "GB18030");
  Differences differences;
  testing::for_each_code([&](const std::string& code) {
    const std::optional<std::string> codec = codec_utf8(code);
    const std::optional<std::string> reference = system.convert(code);
    if (codec != reference) differences.insert(difference(code, codec, reference));
    if (!codec && !reference &&
        codec_refusal(gb18030::gb18030_to_utf8, code) != system.refusal(code)) {
      ADD_FAILURE() << hex(code) << " refused otherwise";
    }
  });
  expect_known(differences, known_decoding_differences());
}

// Every UTF-8 sequence of a lead byte and one more byte, with or without a few more, converts
// or is refused as the system's converter does it: at the same byte, for the same reason.
TEST(Gb18030Reference, Utf8IsReadAsTheSystemReadsIt) {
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

// What the system's converter gives, or nothing.
std::optional<Bytes> system_gb18030(const std::string& utf8) {
  return testing::SystemConverter("GB18030", "UTF-8").convert(utf8);
}

// Where the system's converter has a code of its own for each of the characters the editions
// disagree on (glibc 2.38 and later), the quiz writes exactly its codes.
TEST(Gb18030Reference, WhereTheSystemConverterHasEveryCodeTheQuizWritesTheSame) {
  std::vector<char32_t> codes{0xE816,  0xE817,  0xE818,  0xE831,  0xE83B,  0xE855, 0xE81E,
                              0xE826,  0xE82B,  0xE82C,  0xE832,  0xE843,  0xE854, 0xE864,
                              0x20087, 0x20089, 0x200CC, 0x215D7, 0x2298F, 0x241FE};
  for (char32_t code = 0xE78D; code <= 0xE796; ++code) codes.push_back(code);
  std::set<Bytes> distinct;
  for (char32_t code : codes) {
    const std::optional<Bytes> system = system_gb18030(utf8_of(code));
    if (!system)
      GTEST_SKIP() << "this system's converter has no code for U+" << std::hex
                   << static_cast<unsigned>(code);
    distinct.insert(*system);
  }
  if (distinct.size() < codes.size()) GTEST_SKIP() << "this system's converter shares codes";
  for (char32_t code : codes) {
    SCOPED_TRACE(::testing::Message() << std::hex << "U+" << static_cast<unsigned>(code));
    EXPECT_EQ(utf8_to_gb18030(utf8_of(code)), system_gb18030(utf8_of(code)));
  }
}

}  // namespace
}  // namespace quiz
