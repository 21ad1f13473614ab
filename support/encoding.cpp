#include "support/encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "support/gb18030_editions.h"

namespace quiz {
namespace {

struct IconvCloser {
  void operator()(iconv_t handle) const { iconv_close(handle); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

IconvHandle open_converter(const char* to, const char* from) {
  iconv_t handle = iconv_open(to, from);
  return IconvHandle(handle == reinterpret_cast<iconv_t>(-1) ? nullptr : handle);
}

// Opening a converter costs more than converting a caption or a history line, and the window
// converts one for every text it shows: each direction is opened once per thread and kept, and
// its state is reset before every use.
iconv_t shared_converter(const char* to, const char* from) {
  struct Entry {
    std::string to;
    std::string from;
    IconvHandle handle;
  };
  thread_local std::vector<Entry> converters;
  for (Entry& entry : converters) {
    if (entry.to == to && entry.from == from) {
      iconv(entry.handle.get(), nullptr, nullptr, nullptr, nullptr);
      return entry.handle.get();
    }
  }
  IconvHandle handle = open_converter(to, from);
  if (!handle) return nullptr;
  converters.push_back({to, from, std::move(handle)});
  return converters.back().handle.get();
}

using Fallback = std::optional<Substitute> (*)(std::string_view rest);
using Span = std::size_t (*)(std::string_view input);

// iconv on the part of the input that `span` says the system's converter can be given as it
// is. Where that part ends before the input does, the converter stops as on a character it has
// no code for when one of the characters the caller substitutes comes next; otherwise it stops as
// with a full output buffer, and the caller calls again for the next part.
std::size_t iconv_span(iconv_t converter, char** in, std::size_t* in_left, char** out,
                       std::size_t* out_left, Span span) {
  const std::size_t given = span({*in, *in_left});
  const std::size_t held_back = *in_left - given;
  std::size_t left = given;
  const std::size_t result = iconv(converter, in, &left, out, out_left);
  const int error = errno;
  const bool progressed = left < given;
  *in_left = left + held_back;
  if (held_back == 0 || (result == static_cast<std::size_t>(-1) && error == E2BIG)) {
    errno = error;
    return result;
  }
  const bool before_substitute = span({*in, *in_left}) == 0;
  const bool part_done = result != static_cast<std::size_t>(-1) || (error == EINVAL && progressed);
  errno = part_done && !before_substitute ? E2BIG : EILSEQ;
  return static_cast<std::size_t>(-1);
}

// Without the system's converter ASCII still reads the same in both encodings, and every other
// byte goes to the fallback: the lossy conversions still show something, and an ASCII text (the
// error that says the converter is missing) in full.
std::optional<std::string> convert_ascii_only(std::string_view input, Fallback fallback) {
  std::string output;
  while (!input.empty()) {
    if (static_cast<unsigned char>(input.front()) < 0x80) {
      output += input.front();
      input.remove_prefix(1);
      continue;
    }
    std::optional<Substitute> substitute = fallback(input);
    if (!substitute) return std::nullopt;
    output.append(substitute->output);
    input.remove_prefix(substitute->input_length);
  }
  return output;
}

// Converts all of `input`. The result reserves `expected_size` bytes up front and is filled
// through a small buffer, so a large conversion makes one allocation and touches only the pages
// it writes. Input that the converter rejects is handed to `fallback`; without a substitute from
// it the conversion ends with no result.
std::optional<std::string> convert(std::string_view input, const char* to, const char* from,
                                   std::size_t expected_size, Span span, Fallback fallback) {
  iconv_t converter = shared_converter(to, from);
  if (!converter) return convert_ascii_only(input, fallback);
  std::string output;
  output.reserve(expected_size);
  char chunk[64 * 1024];
  char* in = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  for (;;) {
    char* out = chunk;
    std::size_t out_left = sizeof chunk;
    std::size_t result = iconv_span(converter, &in, &in_left, &out, &out_left, span);
    int error = errno;
    output.append(chunk, sizeof chunk - out_left);
    if (result != static_cast<std::size_t>(-1)) return output;
    if (error == E2BIG) continue;
    std::optional<Substitute> substitute = fallback({in, in_left});
    if (!substitute) return std::nullopt;
    output.append(substitute->output);
    in += substitute->input_length;
    in_left -= substitute->input_length;
  }
}

// A UTF-8 character of n bytes becomes at most 2n bytes of GB18030, so this reserve is never
// outgrown. Only the pages the output fills are ever touched.
std::size_t gb18030_size_bound(std::size_t utf8_size) { return 2 * utf8_size; }

// Each byte that does not decode becomes one replacement character.
std::optional<Substitute> question_mark(std::string_view rest) {
  if (rest.empty()) return std::nullopt;
  return Substitute{"?", 1};
}
std::optional<Substitute> replacement_character(std::string_view rest) {
  if (rest.empty()) return std::nullopt;
  return Substitute{"\xEF\xBF\xBD", 1};
}
std::optional<Substitute> edition_code_or_question_mark(std::string_view rest) {
  if (std::optional<Substitute> code = gb18030_code_of_edition_character(rest)) return code;
  return question_mark(rest);
}
std::optional<Substitute> edition_character_or_replacement(std::string_view rest) {
  if (std::optional<Substitute> character = utf8_of_edition_code(rest)) return character;
  return replacement_character(rest);
}

}  // namespace

struct Utf8ToGb18030Stream::Converter {
  IconvHandle handle;
};

Utf8ToGb18030Stream::Utf8ToGb18030Stream(std::size_t expected_input_size)
    : converter_(new Converter{open_converter("GB18030", "UTF-8")}) {
  if (!converter_->handle) failed_ = true;
  output_.reserve(gb18030_size_bound(expected_input_size));
}

Utf8ToGb18030Stream::~Utf8ToGb18030Stream() = default;

bool Utf8ToGb18030Stream::fail() {
  failed_ = true;
  output_ = Bytes{};
  return false;
}

// Converts as much of the input as forms whole characters, through a small buffer that stays in
// the cache, as utf8_to_gb18030 always did in one piece. On `incomplete`, `in` points at the
// first byte of the cut-off character.
Utf8ToGb18030Stream::Outcome Utf8ToGb18030Stream::convert(const char*& in, std::size_t& in_left) {
  char chunk[64 * 1024];
  for (;;) {
    char* out = chunk;
    std::size_t out_left = sizeof chunk;
    char* input = const_cast<char*>(in);
    std::size_t result = iconv_span(converter_->handle.get(), &input, &in_left, &out, &out_left,
                                    utf8_span_for_converter);
    int error = errno;
    in = input;
    output_.append(chunk, sizeof chunk - out_left);
    if (result != static_cast<std::size_t>(-1)) return Outcome::converted;
    if (error == E2BIG) continue;
    if (error == EINVAL) return Outcome::incomplete;
    // A character that the system's converter has no code for, or another code than the
    // quiz writes.
    std::optional<Substitute> substitute = gb18030_code_of_edition_character({in, in_left});
    if (!substitute) return Outcome::invalid;
    output_.append(substitute->output);
    in += substitute->input_length;
    in_left -= substitute->input_length;
  }
}

bool Utf8ToGb18030Stream::add(std::string_view piece) {
  if (failed_) return false;
  if (pending_size_ > 0) {
    // Finish the character that the previous piece cut off with the first bytes of this one.
    // Its bytes and those that follow are converted together; whatever of this piece they did
    // not use is converted with the rest of the piece below.
    const std::size_t taken = std::min(piece.size(), sizeof pending_ - pending_size_);
    std::memcpy(pending_ + pending_size_, piece.data(), taken);
    const std::size_t joined = pending_size_ + taken;
    const char* in = pending_;
    std::size_t in_left = joined;
    const Outcome outcome = convert(in, in_left);
    if (outcome == Outcome::invalid) return fail();
    const std::size_t used = joined - in_left;
    if (used < pending_size_) {
      // Still cut off: the whole piece was too short to finish it. A UTF-8 character is never
      // longer than the pending buffer, so anything else is not UTF-8.
      if (taken < piece.size()) return fail();
      pending_size_ = joined;
      return true;
    }
    piece.remove_prefix(used - pending_size_);
    pending_size_ = 0;
  }
  const char* in = piece.data();
  std::size_t in_left = piece.size();
  const Outcome outcome = convert(in, in_left);
  if (outcome == Outcome::invalid) return fail();
  if (outcome == Outcome::incomplete) {
    if (in_left > sizeof pending_) return fail();
    std::memcpy(pending_, in, in_left);
    pending_size_ = in_left;
  }
  return true;
}

std::optional<Bytes> Utf8ToGb18030Stream::finish() {
  if (failed_ || pending_size_ > 0) return std::nullopt;
  return std::move(output_);
}

std::optional<Bytes> utf8_to_gb18030(std::string_view utf8) {
  Utf8ToGb18030Stream stream(utf8.size());
  stream.add(utf8);
  return stream.finish();
}

std::optional<std::string> gb18030_to_utf8(std::string_view gb18030) {
  return convert(gb18030, "UTF-8", "GB18030", gb18030.size() + gb18030.size() / 2 + 4,
                 gb18030_span_for_converter, utf8_of_edition_code);
}

// Decoded by hand rather than through iconv: the rules are short, and a missing converter
// could otherwise not fail cleanly.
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
    if (code < 0x80) {
      utf8 += static_cast<char>(code);
    } else if (code < 0x800) {
      utf8 += static_cast<char>(0xC0 | code >> 6);
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      utf8 += static_cast<char>(0xE0 | code >> 12);
      utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | code >> 18);
      utf8 += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      utf8 += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      utf8 += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return utf8;
}

Text utf8_to_gb18030_lossy(std::string_view utf8) {
  return convert(utf8, "GB18030", "UTF-8", gb18030_size_bound(utf8.size()), utf8_span_for_converter,
                 edition_code_or_question_mark)
      .value_or(Text{});
}

std::string gb18030_to_utf8_lossy(std::string_view gb18030) {
  return convert(gb18030, "UTF-8", "GB18030", gb18030.size() * 2, gb18030_span_for_converter,
                 edition_character_or_replacement)
      .value_or(std::string{});
}

}  // namespace quiz
