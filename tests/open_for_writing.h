#pragma once
// Another program's hold on a file, made through the system's own calls: a handle open for
// writing, and the checks of whether this system tells the quiz about it and whether the quiz's
// read leaves anything behind. Paths are the bytes of a Path (UTF-8 on Windows).

#include <string>

#ifdef _WIN32
#include <windows.h>

#include "support/wide_string.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quiz::testing {

#ifdef _WIN32

// Shares the file with readers and writers, as an editor that is saving it does.
class OpenForWriting final {
 public:
  explicit OpenForWriting(const std::string& path)
      : handle_(CreateFileW(utf16_from_utf8(path).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr)) {}
  ~OpenForWriting() {
    if (is_open()) CloseHandle(handle_);
  }
  OpenForWriting(const OpenForWriting&) = delete;
  OpenForWriting& operator=(const OpenForWriting&) = delete;
  bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Windows refuses a reader that shares the file with readers only while a writer holds it.
inline bool writers_are_seen(const std::string&) { return true; }

// A writer that shares the file with nobody opens it only when no handle is left on it.
inline bool lone_writer_can_open(const std::string& path) {
  const HANDLE file = CreateFileW(utf16_from_utf8(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

#else

class OpenForWriting final {
 public:
  explicit OpenForWriting(const std::string& path)
      : file_(open(path.c_str(), O_WRONLY | O_CLOEXEC)) {}
  ~OpenForWriting() {
    if (is_open()) close(file_);
  }
  OpenForWriting(const OpenForWriting&) = delete;
  OpenForWriting& operator=(const OpenForWriting&) = delete;
  bool is_open() const { return file_ >= 0; }

 private:
  int file_;
};

// The quiz sees writers through read leases, which not every file system grants; where none is
// granted, a file open for writing is read like any other.
inline bool writers_are_seen(const std::string& path) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  const bool granted = file >= 0 && fcntl(file, F_SETLEASE, F_RDLCK) == 0;
  if (file >= 0) close(file);
  return granted;
}

// A writer that does not wait fails at once while a reader still holds a lease.
inline bool lone_writer_can_open(const std::string& path) {
  const int file = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (file < 0) return false;
  close(file);
  return true;
}

#endif

}  // namespace quiz::testing
