#pragma once
// What quiz-check --fix may change in a question file, as pure functions on bytes: the encoding
// (GB18030 or GBK, and UTF-16 with a byte-order mark, become UTF-8), a UTF-8 byte-order mark
// (removed) and the line ends (all CR LF). The text between line ends is never touched. The bytes
// are read as text as quiz-import reads its input (support/text_decoding.h).

#include <string>
#include <string_view>

#include "support/text.h"
#include "support/text_decoding.h"

namespace quiz::question_files {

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
