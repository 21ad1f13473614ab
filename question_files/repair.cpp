#include "question_files/repair.h"

#include "question_files/text_scan.h"
#include "support/encoding.h"

namespace quiz::question_files {
namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

DecodedText refused(DecodeRefusal why) { return {{}, SourceEncoding::utf8, false, why}; }

// Decoded text that may still begin with U+FEFF: GB18030 and UTF-16 files carry one as often
// as UTF-8 files do.
DecodedText without_mark(std::string utf8, SourceEncoding from, bool had_mark) {
  if (utf8.starts_with(kUtf8Mark)) {
    utf8.erase(0, kUtf8Mark.size());
    had_mark = true;
  }
  return {std::move(utf8), from, had_mark};
}

DecodedText decode_utf16(std::string_view bytes, Utf16Order order, SourceEncoding from) {
  std::optional<std::string> utf8 = utf16_to_utf8(bytes.substr(2), order);
  if (!utf8) return refused(DecodeRefusal::bad_utf16);
  return without_mark(std::move(*utf8), from, true);
}

}  // namespace

DecodedText decode_text(std::string_view bytes) {
  if (bytes.starts_with("\xFF\xFE")) {
    return decode_utf16(bytes, Utf16Order::little_endian, SourceEncoding::utf16le);
  }
  if (bytes.starts_with("\xFE\xFF")) {
    return decode_utf16(bytes, Utf16Order::big_endian, SourceEncoding::utf16be);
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

std::string crlf_line_ends(std::string_view text) {
  std::string result;
  result.reserve(text.size() + text.size() / 16);
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
      result += "\r\n";
      ++at;
    } else if (c == '\r' || c == '\n') {
      result += "\r\n";
    } else {
      result += c;
    }
  }
  return result;
}

Repair plan_repair(std::string_view bytes) {
  Repair repair;
  repair.decoded = decode_text(bytes);
  if (repair.refused()) return repair;
  repair.repaired = crlf_line_ends(repair.decoded.utf8);
  repair.line_ends_changed = repair.repaired != repair.decoded.utf8;
  return repair;
}

}  // namespace quiz::question_files
