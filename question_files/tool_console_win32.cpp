#include "question_files/tool_console_win32.h"

#include <windows.h>

#include <iostream>

#include "question_files/command_line.h"
#include "support/wide_string.h"

namespace quiz::question_files {
namespace {

HANDLE standard_handle(StandardStream stream) {
  return GetStdHandle(stream == StandardStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

// A console handle is a character device that has a console mode; a file, a pipe or the NUL
// device has none.
bool is_console_handle(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
}

class Win32ToolConsole final : public ToolConsole {
 public:
  bool is_console(StandardStream stream) const override {
    return is_console_handle(standard_handle(stream));
  }

  bool input_is_console() const override { return is_console_handle(input()); }

  // The console lists the processes attached to it: one alone is this one, for whom it was made.
  bool is_own() const override {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
  }

  std::optional<char32_t> read_key() override {
    const HANDLE in = input();
    FlushConsoleInputBuffer(in);
    for (;;) {
      INPUT_RECORD record{};
      DWORD read = 0;
      if (ReadConsoleInputW(in, &record, 1, &read) == 0 || read == 0) return std::nullopt;
      if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      if (is_modifier(key.wVirtualKeyCode)) continue;
      return static_cast<char32_t>(key.uChar.UnicodeChar);
    }
  }

 private:
  static HANDLE input() { return GetStdHandle(STD_INPUT_HANDLE); }

  // Shift, Ctrl, Alt and the lock keys alone are not a key pressed.
  static bool is_modifier(WORD key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_CAPITAL ||
           key == VK_NUMLOCK || key == VK_SCROLL || key == VK_LWIN || key == VK_RWIN;
  }
};

// A console gets characters, which it shows in its font whatever its code page; anything else
// gets the bytes as they are.
class Win32StreamSink final : public StreamSink {
 public:
  Win32StreamSink(HANDLE handle, bool console) : handle_(handle), console_(console) {}

  bool write(std::string_view utf8) override {
    if (!console_) {
      return write_all(utf8, [this](const char* bytes, DWORD size, DWORD* written) {
        return WriteFile(handle_, bytes, size, written, nullptr) != 0;
      });
    }
    const std::wstring characters = utf16_from_utf8(utf8);
    return write_all(std::wstring_view(characters),
                     [this](const wchar_t* text, DWORD size, DWORD* written) {
                       return WriteConsoleW(handle_, text, size, written, nullptr) != 0;
                     });
  }

 private:
  // Hands the text to `write_some` until all of it is taken; a call that fails or takes nothing
  // ends it.
  template <typename Text, typename WriteSome>
  static bool write_all(Text text, WriteSome write_some) {
    while (!text.empty()) {
      DWORD written = 0;
      if (!write_some(text.data(), static_cast<DWORD>(text.size()), &written) || written == 0) {
        return false;
      }
      text.remove_prefix(written);
    }
    return true;
  }

  HANDLE handle_;
  bool console_;
};

// Sends a standard stream through the console layer for as long as it lives, so that the stream
// never outlives its buffer.
class RoutedStream final {
 public:
  RoutedStream(std::ostream& stream, StandardStream which, const ToolConsole& console)
      : stream_(stream),
        sink_(standard_handle(which), console.is_console(which)),
        buffer_(sink_),
        previous_(stream.rdbuf(&buffer_)) {}
  RoutedStream(const RoutedStream&) = delete;
  RoutedStream& operator=(const RoutedStream&) = delete;
  ~RoutedStream() {
    stream_.flush();
    stream_.rdbuf(previous_);
  }

 private:
  std::ostream& stream_;
  Win32StreamSink sink_;
  Utf8StreamBuffer buffer_;
  std::streambuf* previous_;
};

std::vector<std::string> utf8_arguments(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(with_forward_slashes(utf8_from_utf16_lossy(argv[i])));
  }
  return arguments;
}

}  // namespace

std::string windows_question_folder(const FileServices& files) {
  return with_forward_slashes(question_folder(files.run_directory()).native());
}

int run_windows_tool(int argc, wchar_t** argv, std::string_view program, const ToolRun& run) {
  Win32ToolConsole console;
  const RoutedStream output(std::cout, StandardStream::output, console);
  const RoutedStream error(std::cerr, StandardStream::error, console);
  const Language language = language_from_ui_language(GetUserDefaultUILanguage());
  const int status =
      status_after_output(run(utf8_arguments(argc, argv), language, console), program, language);
  if (started_from_explorer(console)) wait_before_closing(console, std::cout, language);
  return status;
}

}  // namespace quiz::question_files
