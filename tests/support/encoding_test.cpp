#include "support/encoding.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "tests/support/utf8_of.h"

namespace quiz {
namespace {

using testing::utf8_of;

// GB18030 has a code for every character, so no valid UTF-8 may fail to convert, whatever the
// version of the system's converter. Every character reads back as itself, which is what the
// window shows, and so two texts are equal after conversion exactly when they were before.
TEST(Utf8ToGb18030, EveryUnicodeCharacterConvertsAndReadsBackAsItself) {
  std::string all;
  for (char32_t code = 1; code <= 0x10FFFF; ++code) {
    if (code >= 0xD800 && code <= 0xDFFF) continue;  // surrogates are not characters
    all += utf8_of(code);
  }
  std::optional<Bytes> converted = utf8_to_gb18030(all);
  ASSERT_TRUE(converted.has_value());
  EXPECT_EQ(converted->find('\0'), Bytes::npos);
  std::optional<std::string> back = gb18030_to_utf8(*converted);
  ASSERT_TRUE(back.has_value());
  EXPECT_TRUE(*back == all);
  EXPECT_EQ(gb18030_to_utf8_lossy(*converted), all);
}

// The characters on which editions of GB18030 disagree, beside the characters that an edition or
// a version of the system's converter puts on the same code.
TEST(Utf8ToGb18030, CharactersThatShareACodeInSomeEditionStayApart) {
  const std::pair<char32_t, char32_t> pairs[] = {
      {0xE78D, 0xFE10},  {0xE796, 0xFE19},  {0xE81E, 0x9FB4},  {0xE864, 0x9FBB},
      {0xE816, 0x20087}, {0xE817, 0x20089}, {0xE818, 0x200CC}, {0xE831, 0x215D7},
      {0xE83B, 0x2298F}, {0xE855, 0x241FE}, {0xE7C7, 0x1E3F},
  };
  for (auto [one, other] : pairs) {
    SCOPED_TRACE(::testing::Message() << std::hex << "U+" << static_cast<unsigned>(one) << " and U+"
                                      << static_cast<unsigned>(other));
    const std::optional<Bytes> first = utf8_to_gb18030(utf8_of(one));
    const std::optional<Bytes> second = utf8_to_gb18030(utf8_of(other));
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
    EXPECT_EQ(gb18030_to_utf8(*first), utf8_of(one));
    EXPECT_EQ(gb18030_to_utf8(*second), utf8_of(other));
    // Text typed into the window is converted by the lossy conversion, and must agree.
    EXPECT_EQ(utf8_to_gb18030_lossy(utf8_of(one)), *first);
    EXPECT_EQ(utf8_to_gb18030_lossy(utf8_of(other)), *second);
  }
}

struct CodeCase {
  const char* name;
  std::string utf8;
  std::optional<Bytes> gb18030;
};

// Codes that every edition of GB18030 shares, and input that is not UTF-8.
TEST(Utf8ToGb18030, Codes) {
  const CodeCase cases[] = {
      {"ASCII", "a\r\n", "a\r\n"},
      {"two-byte code", "问", "\xCE\xCA"},
      {"four-byte code", "\u00E9", "\xA8\xA6"},
      {"supplementary plane", "\U00010000", "\x90\x30\x81\x30"},
      {"byte-order mark", "\uFEFF", "\x84\x31\x95\x33"},
      {"right, after a space", " √", "\x20\xA1\xCC"},
      {"wrong, after a space", " ×", "\x20\xA1\xC1"},
      {"private use the converter always had", "\uE000", "\xAA\xA1"},
      {"surrogate", "\xED\xA0\x80", std::nullopt},
      {"cut off after a private-use character", "\uE78D\xE4\xB8", std::nullopt},
      {"cut off before a supplementary character", "\xE4\xB8\xF0\xA0\x82\x87", std::nullopt},
      {"stray continuation byte", "a\x80", std::nullopt},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8_to_gb18030(c.utf8), c.gb18030);
  }
}

TEST(Utf8ToGb18030Lossy, BadBytesBecomeQuestionMarksAndTheRestConverts) {
  EXPECT_EQ(utf8_to_gb18030_lossy("\xCE\xCA\xCC\xE2.txt"), "????.txt");
  EXPECT_EQ(utf8_to_gb18030_lossy("问\xFF\uE78D"), "\xCE\xCA?" + *utf8_to_gb18030("\uE78D"));
  EXPECT_EQ(utf8_to_gb18030_lossy("a\xE4\xB8"), "a??");
}

TEST(Gb18030ToUtf8Lossy, BadBytesBecomeReplacementCharacters) {
  EXPECT_EQ(gb18030_to_utf8_lossy("\xCE\xCA\xFF" + *utf8_to_gb18030("\uE816")), "问\uFFFD\uE816");
}

// A strict conversion of UTF-8 fails at the start of the first bad sequence, where quiz-check
// reports it too (tests/support/utf8_test.cpp holds them to the same bytes).
TEST(CheckedUtf8ToGb18030, FailsAtTheFirstBadSequence) {
  const struct {
    std::string utf8;
    std::optional<std::size_t> first_invalid_byte;
  } cases[] = {
      {"问题", std::nullopt},  {"a\x80", 1},
      {"问\xFF", 3},           {"ab\xE4\xB8", 2},
      {"\xED\xA0\x80x", 0},    {"\xC0\xAF", 0},
      {"\xF4\x90\x80\x80", 0}, {"中\xF8\x88\x80\x80\x80", 3},
      {"x\xE0\x80", 1},        {"问\xE4\xB8\x41", 3},
      {"\xFC\x80\x80", 0},     {"\U0010FFFF\xF0\xA0\x82", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.utf8));
    const CheckedConversion checked = checked_utf8_to_gb18030(c.utf8);
    EXPECT_EQ(checked.first_invalid_byte, c.first_invalid_byte);
    EXPECT_EQ(checked.first_invalid_byte ? std::nullopt : std::optional(checked.converted),
              utf8_to_gb18030(c.utf8));
  }
}

TEST(CheckedGb18030ToUtf8, FailsAtTheFirstCharacterThatDoesNotRead) {
  const struct {
    const char* name;
    std::string gb18030;
    std::optional<std::size_t> first_invalid_byte;
  } cases[] = {
      {"valid", "a\xCE\xCA\x81\x30\x81\x30\x90\x30\x81\x30", std::nullopt},
      {"0x80 is no lead byte", "a\x80", 1},
      {"nor is 0xFF", "\xCE\xCA\xFF", 2},
      {"lead byte at the end", "ab\x81", 2},
      {"four-byte code cut off", "\xCE\xCA\x81\x30\x81", 2},
      {"second byte out of range", "\xCE\xCA\x81\x20", 2},
      {"after the basic plane", "\x84\x31\xA5\x30", 0},
      {"after U+10FFFF", "\xE3\x32\x9A\x36", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CheckedConversion checked = checked_gb18030_to_utf8(c.gb18030);
    EXPECT_EQ(checked.first_invalid_byte, c.first_invalid_byte);
    EXPECT_EQ(checked.first_invalid_byte ? std::nullopt : std::optional(checked.converted),
              gb18030_to_utf8(c.gb18030));
  }
}

// The window's conversion to UTF-16 shows what the UTF-8 one shows, within the room it promises.
TEST(Gb18030ToUtf16Lossy, ShowsWhatTheUtf8ConversionShows) {
  const std::string inputs[] = {
      "",
      "abc\r\n",
      "\xCE\xCA\xCC\xE2",
      *utf8_to_gb18030("\U00020087\uE816\U0010FFFF\uFFFF"),
      "\xFF\x80\x81",
      "\x95\x32\x90\x31\x95\x32\x90",
      "\xCE\xCA\xFF\x81\x30\x81\x30\x30",
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(::testing::PrintToString(input));
    std::u16string utf16(utf16_size_bound(input.size()), u'\0');
    utf16.resize(gb18030_to_utf16_lossy(input, utf16.data()));
    const std::string little_endian(reinterpret_cast<const char*>(utf16.data()), 2 * utf16.size());
    EXPECT_EQ(utf16_to_utf8(little_endian, Utf16Order::little_endian),
              gb18030_to_utf8_lossy(input));
  }
}

}  // namespace
}  // namespace quiz
