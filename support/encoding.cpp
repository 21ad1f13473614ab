#include "support/encoding.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "support/gb18030.h"

namespace quiz {
namespace {

using gb18030::Progress;
using gb18030::Stop;

// Runs a codec step over `input` and appends what it writes to `output`, through a buffer that
// stays in the cache, so that `output` grows only by what is written and a large conversion
// touches only the pages it fills. Stops where the step stops for another reason than a full
// buffer; `read` counts from the start of `input`.
template <typename Step>
Progress append_converted(std::string& output, std::string_view input, Step step) {
  char chunk[16 * 1024];
  std::size_t read = 0;
  for (;;) {
    const Progress progress = step(input.substr(read), chunk, sizeof chunk);
    output.append(chunk, progress.written);
    read += progress.read;
    if (progress.stop != Stop::output_full) return {read, 0, progress.stop};
  }
}

// All of `input` converted, each byte that does not convert replaced by `replacement`.
template <typename Step>
std::string convert_lossy(std::string_view input, std::size_t expected_size, Step step,
                          std::string_view replacement) {
  std::string output;
  output.reserve(expected_size);
  for (;;) {
    const Progress progress = append_converted(output, input, step);
    if (progress.stop == Stop::input_end) return output;
    output.append(replacement);
    input.remove_prefix(progress.read + 1);
  }
}

template <typename Step>
CheckedConversion convert_checked(std::string_view input, std::size_t expected_size, Step step) {
  CheckedConversion result;
  result.converted.reserve(expected_size);
  const Progress progress = append_converted(result.converted, input, step);
  if (progress.stop != Stop::input_end) return {{}, progress.read};
  return result;
}

// A UTF-8 character of n bytes becomes at most 2n bytes of GB18030, and a GB18030 character of
// n bytes at most 1.5n bytes of UTF-8, so these reserves are never outgrown by a strict
// conversion. Only the pages the output fills are ever touched.
std::size_t gb18030_size_bound(std::size_t utf8_size) { return 2 * utf8_size; }
std::size_t utf8_size_bound(std::size_t gb18030_size) {
  return gb18030_size + gb18030_size / 2 + 4;
}

constexpr std::string_view kQuestionMark = "?";
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

}  // namespace

Utf8ToGb18030Stream::Utf8ToGb18030Stream(std::size_t expected_input_size) {
  output_.reserve(gb18030_size_bound(expected_input_size));
}

bool Utf8ToGb18030Stream::fail() {
  failed_ = true;
  output_ = Bytes{};
  return false;
}

bool Utf8ToGb18030Stream::add(std::string_view piece) {
  if (failed_) return false;
  if (pending_size_ > 0) {
    // Finish the character that the previous piece cut off with the first bytes of this one. No
    // sequence is longer than the pending buffer, so the joined bytes hold all of it unless the
    // piece is too short; whatever of the piece they did not use is converted with its rest.
    static_assert(sizeof pending_ > gb18030::kLongestCutOffUtf8);
    char joined[sizeof pending_];
    const std::size_t taken = std::min(piece.size(), sizeof pending_ - pending_size_);
    std::memcpy(joined, pending_, pending_size_);
    std::memcpy(joined + pending_size_, piece.data(), taken);
    const std::string_view first(joined, pending_size_ + taken);
    const Progress progress = append_converted(output_, first, gb18030::utf8_to_gb18030);
    if (progress.read == 0) {
      if (progress.stop == Stop::invalid) return fail();
      std::memcpy(pending_, joined, first.size());
      pending_size_ = first.size();
      return true;
    }
    piece.remove_prefix(progress.read - pending_size_);
    pending_size_ = 0;
  }
  const Progress progress = append_converted(output_, piece, gb18030::utf8_to_gb18030);
  if (progress.stop == Stop::invalid) return fail();
  if (progress.stop == Stop::cut_off) {
    pending_size_ = piece.size() - progress.read;
    std::memcpy(pending_, piece.data() + progress.read, pending_size_);
  }
  return true;
}

std::optional<Bytes> Utf8ToGb18030Stream::finish() {
  if (failed_ || pending_size_ > 0) return std::nullopt;
  return std::move(output_);
}

CheckedConversion checked_utf8_to_gb18030(std::string_view utf8) {
  return convert_checked(utf8, gb18030_size_bound(utf8.size()), gb18030::utf8_to_gb18030);
}

CheckedConversion checked_gb18030_to_utf8(std::string_view gb18030) {
  return convert_checked(gb18030, utf8_size_bound(gb18030.size()), gb18030::gb18030_to_utf8);
}

std::optional<Bytes> utf8_to_gb18030(std::string_view utf8) {
  CheckedConversion result = checked_utf8_to_gb18030(utf8);
  if (result.first_invalid_byte) return std::nullopt;
  return std::move(result.converted);
}

std::optional<std::string> gb18030_to_utf8(std::string_view gb18030) {
  CheckedConversion result = checked_gb18030_to_utf8(gb18030);
  if (result.first_invalid_byte) return std::nullopt;
  return std::move(result.converted);
}

std::optional<std::string> utf16_to_utf8(std::string_view utf16, Utf16Order order) {
  if (utf16.size() % 2 != 0) return std::nullopt;
  auto unit = [&](std::size_t at) -> char32_t {
    const auto first = static_cast<unsigned char>(utf16[at]);
    const auto second = static_cast<unsigned char>(utf16[at + 1]);
    return order == Utf16Order::little_endian ? char32_t(first | second << 8)
                                              : char32_t(first << 8 | second);
  };
  std::string utf8;
  utf8.reserve(utf16.size() * 3 / 2);
  for (std::size_t at = 0; at < utf16.size(); at += 2) {
    char32_t code = unit(at);
    if (code >= 0xDC00 && code <= 0xDFFF) return std::nullopt;
    if (code >= 0xD800 && code <= 0xDBFF) {
      at += 2;
      if (at >= utf16.size()) return std::nullopt;
      const char32_t low = unit(at);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    char bytes[gb18030::kMostBytesPerCharacter];
    utf8.append(bytes, gb18030::put_utf8(code, bytes));
  }
  return utf8;
}

Text utf8_to_gb18030_lossy(std::string_view utf8) {
  return convert_lossy(utf8, gb18030_size_bound(utf8.size()), gb18030::utf8_to_gb18030,
                       kQuestionMark);
}

std::string gb18030_to_utf8_lossy(std::string_view gb18030) {
  return convert_lossy(gb18030, gb18030.size() * 2, gb18030::gb18030_to_utf8,
                       kReplacementCharacter);
}

std::size_t gb18030_to_utf16_lossy(std::string_view gb18030, char16_t* const out) {
  char16_t* at = out;
  char16_t* const out_end = out + utf16_size_bound(gb18030.size());
  for (;;) {
    // Every byte gives at most one unit, so the output never runs out of room.
    const Progress progress = gb18030::gb18030_to_utf16(gb18030, at, out_end - at);
    at += progress.written;
    if (progress.stop == Stop::input_end) return at - out;
    *at++ = u'\uFFFD';
    gb18030.remove_prefix(progress.read + 1);
  }
}

}  // namespace quiz
