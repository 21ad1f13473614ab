/*
 * Holds the console logic that runs on every system. Utf8StreamBuffer fills a fixed buffer; when
 * it is full, it passes its sink only the bytes up to the last whole UTF-8 character and carries
 * the rest to the front, while a flush passes everything. The other functions decide, from
 * ToolConsole's answers, when to wait for a key or ask a question.
 */
#include "question_files/tool_console.h"

#include <algorithm>
#include <cstring>

#include "support/utf8.h"

namespace quiz::question_files {
namespace {

bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::size_t whole_characters_length(std::string_view bytes) {
  const std::size_t size = bytes.size();
  // Walks back over at most three continuation bytes to the character's first byte; if that byte
  // announces more bytes than are present, the cut falls before it. Example: "a" E4 B8 stops at
  // E4, two back, which announces three, giving 1.
  for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
    const auto byte = static_cast<unsigned char>(bytes[size - back]);
    if (is_continuation(byte)) continue;
    return utf8_lead_length(byte) > back ? size - back : size;
  }
  // When the last three bytes, or all of a shorter text, are continuations, nothing is held back.
  return size;
}

Utf8StreamBuffer::Utf8StreamBuffer(StreamSink& sink) : sink_(sink) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool Utf8StreamBuffer::hand_over(std::size_t length) {
  const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
  const bool written = length == 0 || sink_.write({pbase(), length});
  // The unwritten tail moves to the front whether the write succeeded or not: at most three bytes
  // from overflow, none from sync.
  const std::size_t kept = pending - length;
  std::memmove(buffer_.data(), buffer_.data() + length, kept);
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  pbump(static_cast<int>(kept));
  return written;
}

Utf8StreamBuffer::int_type Utf8StreamBuffer::overflow(int_type byte) {
  const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  // After the hand-over at most three bytes remain in the 4096-byte buffer, so there is always
  // room for the new byte. An end-of-file byte only asks for the hand-over and is not stored.
  if (!hand_over(whole_characters_length(pending))) return traits_type::eof();
  if (traits_type::eq_int_type(byte, traits_type::eof())) return traits_type::not_eof(byte);
  *pptr() = traits_type::to_char_type(byte);
  pbump(1);
  return byte;
}

int Utf8StreamBuffer::sync() {
  // A flush hands over even a cut character. Returning -1 tells the stream that the sink failed.
  return hand_over(static_cast<std::size_t>(pptr() - pbase())) ? 0 : -1;
}

bool started_from_explorer(const ToolConsole& console) {
  return console.is_own() && console.is_console(StandardStream::output) &&
         console.input_is_console();
}

void wait_before_closing(ToolConsole& console, std::ostream& out, Language language) {
  out << '\n'
      << say(language, "Press any key to close this window.", "按任意键关闭此窗口。") << std::flush;
  // Which key came, if any, is not looked at.
  console.read_key();
}

std::optional<bool> yes_or_no(char32_t key) {
  if (key == U'y' || key == U'Y') return true;
  if (key == U'n' || key == U'N') return false;
  return std::nullopt;
}

std::string with_forward_slashes(std::string argument) {
  std::replace(argument.begin(), argument.end(), '\\', '/');
  return argument;
}

bool ask_yes_or_no(ToolConsole& console, std::ostream& out, const std::string& question,
                   Language language) {
  out << question << say(language, " (Y/N) ", "（Y/N）") << std::flush;
  for (;;) {
    const std::optional<char32_t> key = console.read_key();
    // When no key can come, the answer is no, which ends the loop. Any other key, including 0 for
    // a key without a character, is ignored and not echoed.
    const std::optional<bool> answer = key ? yes_or_no(*key) : false;
    if (answer) {
      out << (*answer ? "Y" : "N") << '\n' << std::flush;
      return *answer;
    }
  }
}

}  // namespace quiz::question_files
