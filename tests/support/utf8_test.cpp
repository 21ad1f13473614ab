#include "support/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "support/encoding.h"

namespace quiz {
namespace {

// quiz-check reports a file that is not UTF-8 at the byte where the quiz's conversion fails.
TEST(FirstInvalidUtf8, FindsTheStartOfTheFirstBadSequence) {
  struct Row {
    const char* name;
    std::string_view bytes;
    std::optional<std::size_t> expected;
  };
  const Row rows[] = {
      {"ASCII", "abc", std::nullopt},
      {"Chinese and a four-byte character", "中文\U0001F600", std::nullopt},
      {"stray continuation byte", "ab\x80", 2},
      {"lead byte without its continuation", "a\xE4\xB8x", 1},
      {"character cut off at the end", "中\xE6\x96", 3},
      {"overlong slash", "\xC0\xAF", 0},
      {"overlong three-byte form", "\xE0\x80\xAF", 0},
      {"surrogate", "a\xED\xA0\x80", 1},
      {"above U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"byte FF", "\xFF", 0},
      {"GBK 中", "\xD6\xD0", 0},
      {"five-byte form", "中\xF8\x88\x80\x80\x80", 3},
      {"six-byte form cut off", "\xFC\x80\x80", 0},
      {"overlong three-byte form cut off", "x\xE0\x80", 1},
      {"cut off after U+10FFFF", "\U0010FFFF\xF0\xA0\x82", 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(first_invalid_utf8(row.bytes), row.expected);
    EXPECT_EQ(checked_utf8_to_gb18030(row.bytes).first_invalid_byte, row.expected);
  }
}

// Walks that must move on over any bytes: escaping for the terminal, cutting a file name.
TEST(Utf8Step, StepsOverAWholeCharacterOrOneBadByte) {
  struct Row {
    const char* name;
    std::string_view bytes;
    std::size_t at;
    std::size_t expected;
  };
  const Row rows[] = {
      {"ASCII", "ab", 1, 1},
      {"three-byte character", "a中", 1, 3},
      {"four-byte character", "\U0001F600", 0, 4},
      {"character cut off at the end", "中\xE6\x96", 3, 1},
      {"stray continuation byte", "\x80\x80", 0, 1},
      {"byte FF", "\xFF", 0, 1},
      {"overlong form", "\xC0\xAF", 0, 1},
      {"the end", "ab", 2, 0},
      {"nothing", "", 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(utf8_step(row.bytes, row.at), row.expected);
  }
}

// The counts that tell a GB18030 file from damaged UTF-8.
TEST(TallyUtf8, CountsGoodMultiByteCharactersAndBadSequences) {
  struct Row {
    const char* name;
    std::string_view bytes;
    std::size_t multi_byte_characters;
    std::size_t bad_sequences;
  };
  const Row rows[] = {
      {"ASCII counts as neither", "abc", 0, 0},
      {"UTF-8 of two, three and four bytes", "é中\U0001F600", 3, 0},
      {"GBK 中文: each byte is a bad sequence", "\xD6\xD0\xCE\xC4", 0, 4},
      {"GBK 一 reads as UTF-8 U+04BB", "\xD2\xBB", 1, 0},
      {"one bad byte in good UTF-8", "中\xFF文", 2, 1},
      {"character cut off at the end: each byte", "中\xE6\x96", 1, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Utf8Tally tally = tally_utf8(row.bytes);
    EXPECT_EQ(tally.multi_byte_characters, row.multi_byte_characters);
    EXPECT_EQ(tally.bad_sequences, row.bad_sequences);
  }
}

TEST(AsciiOfFullWidth, ReadsTheFormsOfExclamationMarkToTilde) {
  struct Row {
    const char* name;
    std::string_view utf8;
    std::optional<char> expected;
  };
  const Row rows[] = {
      {"first: ！", "！", '!'},
      {"digit", "１４４", '1'},
      {"capital", "Ａ．", 'A'},
      {"last of EF BC: ＿", "＿", '_'},
      {"first of EF BD: ｀", "｀", '`'},
      {"small letter", "ｚ", 'z'},
      {"last: ～", "～", '~'},
      {"U+FF00 is none", "\xEF\xBC\x80", std::nullopt},
      {"U+FF5F is none", "｟", std::nullopt},
      {"ideographic space is none", "\u3000", std::nullopt},
      {"ASCII is none", "A", std::nullopt},
      {"cut off", "\xEF\xBC", std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ascii_of_full_width(row.utf8), row.expected);
  }
}

TEST(LeadingLatinLetter, ReadsALetterInEitherCaseAndWidth) {
  struct Row {
    const char* name;
    std::string_view utf8;
    std::optional<int> index;
    bool capital;
    std::size_t length;
  };
  const Row rows[] = {
      {"capital", "B. Paris", 1, true, 1},
      {"small", "b)", 1, false, 1},
      {"full-width capital", "Ｂ．", 1, true, 3},
      {"full-width small z", "ｚ", 25, false, 3},
      {"full-width capital Z", "Ｚ", 25, true, 3},
      {"@ is before A", "@", std::nullopt, false, 0},
      {"[ is after Z", "[", std::nullopt, false, 0},
      {"` is before a", "`", std::nullopt, false, 0},
      {"{ is after z", "{", std::nullopt, false, 0},
      {"full-width @", "＠", std::nullopt, false, 0},
      {"full-width digit", "１", std::nullopt, false, 0},
      {"a letter outside A to Z", "É", std::nullopt, false, 0},
      {"nothing", "", std::nullopt, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const std::optional<LatinLetter> letter = leading_latin_letter(row.utf8);
    ASSERT_EQ(letter.has_value(), row.index.has_value());
    if (!letter) continue;
    EXPECT_EQ(letter->index, *row.index);
    EXPECT_EQ(letter->capital, row.capital);
    EXPECT_EQ(letter->length, row.length);
  }
}

}  // namespace
}  // namespace quiz
