#pragma once
// What quiz-check --fix may change in a question file, as pure functions on bytes: the encoding
// (GB18030 or GBK, and UTF-16 with a byte-order mark, become UTF-8), a UTF-8 byte-order mark
// (removed) and the line ends (all CR LF). The text between line ends is never touched. An
// encoding is guessed only when the bytes are not UTF-8 and exactly one other reading fits;
// quiz-import reads its input the same way.

#include <string>
#include <string_view>

#include "support/text.h"

namespace quiz::question_files {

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
// refused.
DecodedText decode_text(std::string_view bytes);

// `text` with every line end (CR LF, LF alone, CR alone) written as CR LF.
std::string crlf_line_ends(std::string_view text);

// What --fix makes of one file's bytes.
struct Repair {
  DecodedText decoded{};
  bool line_ends_changed{};
  Bytes repaired{};  // the new content when the bytes were read; else empty

  bool refused() const { return decoded.refusal != DecodeRefusal::none; }
  bool changes_anything() const {
    return !refused() && (decoded.from != SourceEncoding::utf8 || decoded.had_byte_order_mark ||
                          line_ends_changed);
  }
};

Repair plan_repair(std::string_view bytes);

}  // namespace quiz::question_files
