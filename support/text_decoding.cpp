#include "support/text_decoding.h"

#include <optional>

#include "support/encoding.h"
#include "support/utf8.h"

namespace quiz {
namespace {

DecodedText refused(DecodeRefusal why) { return {{}, SourceEncoding::utf8, false, why}; }

// Decoded text that may still begin with U+FEFF: GB18030 and UTF-16 files carry one as often
// as UTF-8 files do.
DecodedText without_mark(std::string utf8, SourceEncoding from, bool had_mark) {
  if (byte_order_mark(utf8) == ByteOrderMark::utf8) {
    utf8.erase(0, byte_order_mark_length(ByteOrderMark::utf8));
    had_mark = true;
  }
  return {std::move(utf8), from, had_mark};
}

DecodedText decode_utf16(std::string_view bytes, ByteOrderMark mark) {
  const bool little_endian = mark == ByteOrderMark::utf16le;
  std::optional<std::string> utf8 =
      utf16_to_utf8(bytes.substr(byte_order_mark_length(mark)),
                    little_endian ? Utf16Order::little_endian : Utf16Order::big_endian);
  if (!utf8) return refused(DecodeRefusal::bad_utf16);
  return without_mark(std::move(*utf8),
                      little_endian ? SourceEncoding::utf16le : SourceEncoding::utf16be, true);
}

}  // namespace

ByteOrderMark byte_order_mark(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) return ByteOrderMark::utf8;
  if (bytes.starts_with("\xFF\xFE")) return ByteOrderMark::utf16le;
  if (bytes.starts_with("\xFE\xFF")) return ByteOrderMark::utf16be;
  return ByteOrderMark::none;
}

std::size_t byte_order_mark_length(ByteOrderMark mark) {
  switch (mark) {
    case ByteOrderMark::none:
      return 0;
    case ByteOrderMark::utf8:
      return 3;
    case ByteOrderMark::utf16le:
    case ByteOrderMark::utf16be:
      return 2;
  }
  return 0;
}

DecodedText decode_text(std::string_view bytes) {
  if (const ByteOrderMark mark = byte_order_mark(bytes); is_utf16(mark)) {
    return decode_utf16(bytes, mark);
  }
  // Text has no zero byte; UTF-16 without its mark has many, and they are valid UTF-8.
  if (bytes.find('\0') != std::string_view::npos) return refused(DecodeRefusal::zero_bytes);
  if (!first_invalid_utf8(bytes)) {
    return without_mark(std::string(bytes), SourceEncoding::utf8, false);
  }
  std::optional<std::string> utf8 = gb18030_to_utf8(bytes);
  if (!utf8) return refused(DecodeRefusal::unknown);
  // Many bytes decode as GB18030, a damaged UTF-8 file often among them; converting that would
  // garble it. A file saved as GB18030 or GBK shows more bad UTF-8 than good Chinese characters.
  const Utf8Tally tally = tally_utf8(bytes);
  if (tally.bad_sequences <= tally.multi_byte_characters) return refused(DecodeRefusal::ambiguous);
  return without_mark(std::move(*utf8), SourceEncoding::gb18030, false);
}

}  // namespace quiz
