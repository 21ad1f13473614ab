#pragma once
// File names and paths, a type of their own so that the compiler keeps them apart from texts.
// A Path holds the file system's own bytes and is never converted on the way to or from the
// system: on POSIX systems any bytes but '/' and the zero byte make a name. On Windows the bytes
// are UTF-8, which the Win32 file services turn into the system's UTF-16 at each call.
//
// A file name is a Path of one part. The only way from a Path to something the quiz shows is
// path_for_display().

#include <string>
#include <utility>

#include "support/text.h"

namespace quiz {

class Path final {
 public:
  Path() = default;
  explicit Path(std::string native) : native_{std::move(native)} {}

  // The bytes the system is given.
  const std::string& native() const { return native_; }
  bool empty() const { return native_.empty(); }

  friend bool operator==(const Path&, const Path&) = default;

 private:
  std::string native_{};
};

// What separates a folder from a name inside it: Windows users read paths with backslashes.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// `name` inside `folder`.
Path operator/(const Path& folder, const Path& name);

// The path as a text the quiz can show: its bytes read as UTF-8, any that are not UTF-8 shown as
// '?', so the rest can still be read.
Text path_for_display(const Path& path);

}  // namespace quiz
