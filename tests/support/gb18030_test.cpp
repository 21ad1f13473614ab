// The codec over the whole repertoire, on its own terms: every Unicode scalar value has a code
// of its own that reads back as it, every code that reads encodes back to itself, and a
// conversion in pieces gives what the whole gives. tests/support/gb18030_reference_test.cpp
// checks the codes themselves against the system's converter, where there is one.

#include "support/gb18030.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>

#include "support/encoding.h"
#include "tests/support/codec_probes.h"
#include "tests/support/utf8_of.h"

namespace quiz {
namespace {

using testing::codec_character;
using testing::codec_code;
using testing::codec_utf8;
using testing::hex;
using testing::utf8_of;

// No two scalar values share a code, so two texts are equal after conversion exactly when they
// were before.
TEST(Gb18030Repertoire, EveryCharacterHasACodeOfItsOwnAndReadsBack) {
  std::unordered_set<std::string> codes;
  std::size_t characters = 0;
  testing::for_each_scalar_value([&](char32_t character) {
    ++characters;
    const std::optional<std::string> code = codec_code(utf8_of(character));
    if (!code) return;
    codes.insert(*code);
    if (codec_character(*code) != character) ADD_FAILURE() << hex(*code) << " reads otherwise";
  });
  EXPECT_EQ(codes.size(), characters);
}

TEST(Gb18030Repertoire, EveryValidCodeEncodesBack) {
  std::size_t valid_codes = 0;
  testing::for_each_code([&](const std::string& code) {
    const std::optional<std::string> utf8 = codec_utf8(code);
    if (!utf8) return;
    ++valid_codes;
    if (codec_code(*utf8) != code) ADD_FAILURE() << hex(code) << " does not encode back";
  });
  // ASCII, 23,940 two-byte codes, 39,420 four-byte codes of the basic plane and 1,048,576 of the
  // supplementary planes.
  EXPECT_EQ(valid_codes, 128u + 23940u + 39420u + 0x100000u);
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
