/*
 * Tests plan_repair, which decodes a question file's bytes into UTF-8 with CR LF line ends or
 * refuses. The rows fix the reading chosen (UTF-8, GB18030, or UTF-16 in either byte order) and
 * whether a byte order mark was seen. They also fix whether line ends changed and the exact
 * repaired bytes. A second test passes repaired bytes to check_question_bytes to show they check
 * clean. The last test lists each kind of refusal and requires that a refusal changes nothing.
 */
#include "question_files/repair.h"

#include <gtest/gtest.h>

#include "question_files/check_file.h"

namespace quiz::question_files {
namespace {

using namespace std::string_literals;

// 1+1=? with options 一 二 三 四 and the answer 二, in the encodings and line ends authors use.
constexpr std::string_view kFixed = "1+1=?\r\n一\r\n二\r\n三\r\n四\r\n二\r\n";
// The same question as kFixed in GBK; the GBK row expects it to repair to exactly kFixed.
constexpr std::string_view kGbk =
    "1+1=?\r\n\xD2\xBB\r\n\xB6\xFE\r\n\xC8\xFD\r\n\xCB\xC4\r\n\xB6\xFE\r\n";

// Builds UTF-16 with a byte order mark from UTF-8. A lead byte of 0xE0 or above is read as a
// three-byte sequence and any other byte as a one-byte character. For example E4 B8 80 gives
// (4<<12)|(0x38<<6)|0 = 0x4E00, written 00 4E little-endian.
std::string utf16(std::string_view utf8, bool little_endian) {
  std::string result = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  // Every character of kFixed is in the Basic Multilingual Plane.
  for (std::size_t at = 0; at < utf8.size();) {
    // Reads byte i of the current character as unsigned, so the 0xE0 comparison and the masks
    // work.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[at + i]); };
    unsigned unit = byte(0);
    std::size_t length = 1;
    if (unit >= 0xE0) {
      unit = ((unit & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
      length = 3;
    }
    // Splits the 16-bit unit into its two bytes and orders them for the chosen byte order.
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    result += little_endian ? std::string{low, high} : std::string{high, low};
    at += length;
  }
  return result;
}

// LF, CR and CR LF each end a line, and all become CR LF. In CR CR LF the first CR ends a line of
// its own, so an empty line appears. A last line without an end stays without one, spaces and tabs
// are kept, and empty input gives empty output.
TEST(Repair, TurnsEachKindOfBrokenFileIntoCleanBytes) {
  struct Row {
    const char* name;
    std::string bytes;
    SourceEncoding from;
    bool had_mark;
    // True only when some line end was rewritten; dropping a mark or changing the encoding leaves
    // it false, as the GBK and UTF-8 mark rows show.
    bool line_ends_changed;
    std::string repaired;
  };
  const std::string fixed(kFixed);
  const Row rows[] = {
      {"clean file: nothing changes", fixed, SourceEncoding::utf8, false, false, fixed},
      {"GBK", std::string(kGbk), SourceEncoding::gb18030, false, false, fixed},
      {"GB18030 four-byte character and its own mark",
       "\x84\x31\x95\x33\xD2\xBB\x81\x30\x81\x30\r\n", SourceEncoding::gb18030, true, false,
       "一\xC2\x80\r\n"},
      {"UTF-16LE with mark", utf16(kFixed, true), SourceEncoding::utf16le, true, false, fixed},
      {"UTF-16BE with mark", utf16(kFixed, false), SourceEncoding::utf16be, true, false, fixed},
      {"UTF-16LE surrogate pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6),
       SourceEncoding::utf16le, true, false, "\xF0\x9F\x98\x80"},
      {"UTF-8 mark", "\xEF\xBB\xBF" + fixed, SourceEncoding::utf8, true, false, fixed},
      {"LF only", "a\nb\n", SourceEncoding::utf8, false, true, "a\r\nb\r\n"},
      {"CR only", "a\rb\r", SourceEncoding::utf8, false, true, "a\r\nb\r\n"},
      {"mixed, and no end on the last line", "a\r\nb\nc\rd", SourceEncoding::utf8, false, true,
       "a\r\nb\r\nc\r\nd"},
      {"CR CR LF: the lone CR ends a line too", "a\r\r\nb", SourceEncoding::utf8, false, true,
       "a\r\n\r\nb"},
      {"GBK with LF line ends", "\xD2\xBB\n\xB6\xFE\n", SourceEncoding::gb18030, false, true,
       "一\r\n二\r\n"},
      {"UTF-16LE with LF line ends", utf16("一\n二\n", true), SourceEncoding::utf16le, true, true,
       "一\r\n二\r\n"},
      {"spaces and tabs are kept", " a \t\r\n\tb \r\n", SourceEncoding::utf8, false, false,
       " a \t\r\n\tb \r\n"},
      {"empty file", "", SourceEncoding::utf8, false, false, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Repair repair = plan_repair(row.bytes);
    // ASSERT rather than EXPECT, so no other field is compared for a plan that was refused.
    ASSERT_EQ(repair.decoded.refusal, DecodeRefusal::none);
    EXPECT_EQ(repair.decoded.from, row.from);
    EXPECT_EQ(repair.decoded.had_byte_order_mark, row.had_mark);
    EXPECT_EQ(repair.line_ends_changed, row.line_ends_changed);
    EXPECT_EQ(repair.repaired, row.repaired);
    // changes_anything must agree with a plain byte comparison: a clean file reports no change,
    // while a file that only loses its mark counts as changed.
    EXPECT_EQ(repair.changes_anything(), row.repaired != row.bytes);
  }
}

TEST(Repair, MadeFilesCheckClean) {
  for (const std::string& bytes :
       {std::string(kGbk), utf16(kFixed, true), "1+1=?\n一\n二\n三\n四\n二"s}) {
    const Repair repair = plan_repair(bytes);
    EXPECT_TRUE(check_question_bytes(repair.repaired).findings.empty()) << repair.repaired;
  }
}

TEST(Repair, RefusesWhenNoReadingOrMoreThanOneFits) {
  struct Row {
    const char* name;
    std::string bytes;
    DecodeRefusal refusal;
  };
  // Ambiguous means both UTF-8 and GB18030 read the bytes. A zero byte in a file without a UTF-16
  // mark gives zero_bytes. A marked file with an odd length or an unpaired surrogate gives
  // bad_utf16, and unknown means neither reading fits.
  const Row rows[] = {
      // é in Latin-1 among good UTF-8: GB18030 reads E9 BB as a character too.
      {"damaged UTF-8 that also reads as GB18030", "中文题目\xE9\xBB\r\n选项\r\n",
       DecodeRefusal::ambiguous},
      {"UTF-16 without its mark", std::string("a\0b\0\r\0\n\0", 8), DecodeRefusal::zero_bytes},
      {"UTF-8 with a zero byte", std::string("a\r\nb\0", 5), DecodeRefusal::zero_bytes},
      {"GBK with a zero byte", std::string("\xB6\xFE\0", 3), DecodeRefusal::zero_bytes},
      {"UTF-16 mark, odd length", "\xFF\xFE\x61", DecodeRefusal::bad_utf16},
      {"UTF-16 mark, low surrogate first", std::string("\xFF\xFE\x00\xDE\x3D\xD8", 6),
       DecodeRefusal::bad_utf16},
      {"UTF-16 mark, lone surrogate", std::string("\xFF\xFE\x00\xD8\x61\x00", 6),
       DecodeRefusal::bad_utf16},
      {"neither UTF-8 nor GB18030", "\x80\xFF\r\n", DecodeRefusal::unknown},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Repair repair = plan_repair(row.bytes);
    EXPECT_EQ(repair.decoded.refusal, row.refusal);
    // Whatever the reason, refused() reports it and repaired stays empty, so there are no partial
    // bytes for a caller to write out.
    EXPECT_TRUE(repair.refused());
    EXPECT_FALSE(repair.changes_anything());
    EXPECT_TRUE(repair.repaired.empty());
  }
}

}  // namespace
}  // namespace quiz::question_files
