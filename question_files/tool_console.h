#pragma once
// The console window of a tool on Windows, where a standard stream is either the window itself
// or a file or pipe, and where a console made for the tool alone closes the moment it ends.
//
// Text goes to the window as characters (UTF-16, through the system), so that Chinese reads right
// whatever the console's code page; to a file or a pipe it goes as the same UTF-8 bytes the tool
// writes on Linux, which PowerShell 7 and today's tools read as UTF-8. It gets no byte-order
// mark: a file that collects several runs (">>") would hold one in the middle of its text, and
// a program reading a pipe would find one before the first line.
//
// Started from File Explorer, by a double click or with files dropped onto it, the tool has a
// console of its own: it waits for a key before it ends, so that the teacher can read what it
// said, and it may ask a yes-or-no question there. What the system does sits behind ToolConsole
// and StreamSink (tool_console_win32.cpp); the choices made on their answers are here, and tested
// on every system.

#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

#include "question_files/messages.h"
#include "question_files/terminal.h"

namespace quiz::question_files {

// Where the bytes of one standard stream end up.
class StreamSink {
 public:
  virtual ~StreamSink() = default;
  // Writes `utf8`, which never ends inside a character that a later write completes; false when
  // not all of it could be written.
  virtual bool write(std::string_view utf8) = 0;
};

// The length of the longest start of `bytes` that does not end inside a UTF-8 character: at most
// three bytes at the end that begin a character are left for the next write. Bytes that are not
// UTF-8 at all are never held back.
std::size_t whole_characters_length(std::string_view bytes);

// The buffer of a standard stream on Windows: it hands its sink only whole characters, so that a
// character the buffer's end cuts in two is not shown as two replacement characters. A flush
// hands over everything.
class Utf8StreamBuffer final : public std::streambuf {
 public:
  explicit Utf8StreamBuffer(StreamSink& sink);

 protected:
  int_type overflow(int_type byte) override;
  int sync() override;

 private:
  bool hand_over(std::size_t length);

  StreamSink& sink_;
  std::array<char, 4096> buffer_{};
};

class ToolConsole {
 public:
  virtual ~ToolConsole() = default;
  // Whether the stream is the console window, not a file or a pipe.
  virtual bool is_console(StandardStream stream) const = 0;
  virtual bool input_is_console() const = 0;
  // Whether the console was made for this process alone, as for a program started from File
  // Explorer; one started from cmd.exe or PowerShell shares theirs.
  virtual bool is_own() const = 0;
  // The next key pressed from now on (keys typed before are dropped): its character, or 0 for a
  // key without one. Nothing when no key can come.
  virtual std::optional<char32_t> read_key() = 0;
};

// Started from File Explorer: the console is the tool's own, and both its output and its input
// are that window. Only then does the tool wait for a key, or ask a question.
bool started_from_explorer(const ToolConsole& console);

// Says that a key closes the window, and waits for one.
void wait_before_closing(ToolConsole& console, std::ostream& out, Language language);

// Y or N, in either case; nothing for any other key.
std::optional<bool> yes_or_no(char32_t key);

// A Windows argument as the tools take it: each backslash becomes '/', which Windows takes as a
// separator too, since the logic the tools share with Linux splits a path at its last '/' (a
// file dropped onto a tool arrives as "C:\...\题.txt"). No Windows name holds either.
std::string with_forward_slashes(std::string argument);

// Asks `question` with "(Y/N)" until Y or N is pressed, and answers no when no key can come.
bool ask_yes_or_no(ToolConsole& console, std::ostream& out, const std::string& question,
                   Language language);

}  // namespace quiz::question_files
