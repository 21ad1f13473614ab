#pragma once
// The name of a question's file, made from its question's text so that Linux and Windows both take
// it, wherever the folder is copied.

#include <cstddef>
#include <string>
#include <string_view>

namespace quiz::import {

// How a file's name departs from its question's text so that Windows takes it too, beyond the
// characters that every name replaces.
struct NameChanges {
  std::string reserved{};  // the name Windows keeps for a device (CON, com1, ...) that the
                           // question's name begins with, now followed by '_'; empty if none
  bool shortened{};        // cut to keep the file's path within Windows' limit
  bool any() const { return !reserved.empty() || shortened; }
  bool operator==(const NameChanges&) const = default;
};

struct FileName {
  std::string name{};
  NameChanges changes{};
};

// The UTF-16 code units that a file's name may take in `folder` for Windows to reach the file:
// its whole path, the folder's, a separator and the name, must stay below MAX_PATH (260, which
// counts the terminating zero). Measured as given, a relative folder by its text alone.
std::size_t name_room(const std::string& folder);

// A file name made from the question's UTF-8 text: at most 40 characters (160 bytes), control
// characters and those that a file name cannot hold on Linux or on a Windows or FAT disk
// (/ \ : * ? " < > |) replaced by '_', surrounding spaces and leading dots dropped, "题目" when
// nothing is left; then " (n)" when `copy` is 2 or more, and ".txt". Windows refuses more names:
// a name whose part before its first dot, trailing spaces aside, is a device name (CON, PRN,
// AUX, NUL, CONIN$, CONOUT$, COM1 to COM9 and LPT1 to LPT9, also with the digits ¹ ² ³, in any
// letter case) gets '_' after that part; and a name longer than `room` UTF-16 code units with
// its ending (name_room) is cut to fit, keeping at least one character.
FileName file_name_for(std::string_view question, int copy, std::size_t room);

}  // namespace quiz::import
