#pragma once
// A teacher's text as the authors' tools read it: which encoding its bytes are in, and the text
// in UTF-8. Files come as UTF-8 (with or without a byte-order mark), as GB18030 or GBK from a
// Chinese Windows, or as UTF-16 with a byte-order mark; an encoding is guessed only when the bytes
// are not UTF-8 and exactly one other reading fits.

#include <cstddef>
#include <string>
#include <string_view>

namespace quiz {

enum class ByteOrderMark { none, utf8, utf16le, utf16be };

// The byte-order mark that `bytes` start with: EF BB BF, FF FE or FE FF.
ByteOrderMark byte_order_mark(std::string_view bytes);

// The length of that mark in bytes; 0 for none.
std::size_t byte_order_mark_length(ByteOrderMark mark);

constexpr bool is_utf16(ByteOrderMark mark) {
  return mark == ByteOrderMark::utf16le || mark == ByteOrderMark::utf16be;
}

enum class SourceEncoding { utf8, gb18030, utf16le, utf16be };

// Why bytes were not read as text.
enum class DecodeRefusal {
  none,
  ambiguous,   // GB18030 fits, but most of the bytes read as UTF-8 too: a damaged UTF-8 file
  zero_bytes,  // holds zero bytes: UTF-16 without its mark, or not text at all
  bad_utf16,   // starts with a UTF-16 byte-order mark, but what follows is not UTF-16
  unknown,     // neither UTF-8 nor GB18030
};

struct DecodedText {
  std::string utf8{};  // the text, without a byte-order mark
  SourceEncoding from{SourceEncoding::utf8};
  bool had_byte_order_mark{};
  DecodeRefusal refusal{DecodeRefusal::none};  // when not none, `utf8` is empty
};

// Reads `bytes` as text. Bytes that start with a UTF-16 byte-order mark are UTF-16; other bytes
// with a zero byte are refused. Valid UTF-8 is UTF-8. Other bytes are GB18030 when they are valid
// GB18030 and show more bad UTF-8 sequences than good multi-byte characters. Anything else is
// refused. A byte-order mark at the start of the text, in whatever encoding, is dropped.
DecodedText decode_text(std::string_view bytes);

}  // namespace quiz
