#pragma once
// Owners of the Windows handles that the file services and the writer open: a file or folder,
// closed with CloseHandle, and a search of a folder, closed with FindClose. Include after
// windows.h.

#include "support/unique_handle.h"

namespace quiz {

struct Win32FileTraits {
  using Handle = HANDLE;
  static Handle none() { return INVALID_HANDLE_VALUE; }
  static void close(Handle handle) { CloseHandle(handle); }
};
using UniqueFile = UniqueHandle<Win32FileTraits>;

struct Win32SearchTraits {
  using Handle = HANDLE;
  static Handle none() { return INVALID_HANDLE_VALUE; }
  static void close(Handle handle) { FindClose(handle); }
};
using UniqueSearch = UniqueHandle<Win32SearchTraits>;

}  // namespace quiz
