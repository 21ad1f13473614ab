#include "support/text_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quiz {
namespace {

TEST(ByteOrderMark, TellsTheThreeMarksByTheirFirstBytes) {
  struct Row {
    const char* name;
    std::string_view bytes;
    ByteOrderMark mark;
    std::size_t length;
    bool utf16;
  };
  const Row rows[] = {
      {"UTF-8", "\xEF\xBB\xBFtext", ByteOrderMark::utf8, 3, false},
      {"UTF-16 little-endian", "\xFF\xFEQ", ByteOrderMark::utf16le, 2, true},
      {"UTF-16 big-endian", "\xFE\xFF", ByteOrderMark::utf16be, 2, true},
      {"UTF-8 mark cut short", "\xEF\xBB", ByteOrderMark::none, 0, false},
      {"the mark's end alone", "\xBB\xBF", ByteOrderMark::none, 0, false},
      {"FE FE is no mark", "\xFE\xFE", ByteOrderMark::none, 0, false},
      {"nothing", "", ByteOrderMark::none, 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const ByteOrderMark mark = byte_order_mark(row.bytes);
    EXPECT_EQ(mark, row.mark);
    EXPECT_EQ(byte_order_mark_length(mark), row.length);
    EXPECT_EQ(is_utf16(mark), row.utf16);
  }
}

// Bytes that are not UTF-8 are taken for GB18030 only when they show more bad UTF-8 sequences
// than good multi-byte characters: D2 BB is 一 in GBK and also U+04BB in UTF-8, B6 FE (二) is
// two bad sequences.
TEST(DecodeText, GuessesGb18030OnlyWhereBadUtf8Outweighs) {
  struct Row {
    const char* name;
    std::string_view bytes;
    DecodeRefusal refusal;
    SourceEncoding from;
    std::string utf8;
  };
  const Row rows[] = {
      {"valid UTF-8 stays UTF-8", "\xD2\xBB", DecodeRefusal::none, SourceEncoding::utf8, "\u04BB"},
      {"one good against two bad: GB18030", "\xD2\xBB\xB6\xFE", DecodeRefusal::none,
       SourceEncoding::gb18030, "一二"},
      {"two good against two bad: refused", "\xD2\xBB\xD2\xBB\xB6\xFE", DecodeRefusal::ambiguous,
       SourceEncoding::utf8, ""},
      {"GB18030's own mark is dropped", "\x84\x31\x95\x33\xB6\xFE", DecodeRefusal::none,
       SourceEncoding::gb18030, "二"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DecodedText decoded = decode_text(row.bytes);
    EXPECT_EQ(decoded.refusal, row.refusal);
    EXPECT_EQ(decoded.from, row.from);
    EXPECT_EQ(decoded.utf8, row.utf8);
  }
}

}  // namespace
}  // namespace quiz
