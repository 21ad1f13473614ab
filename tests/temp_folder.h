#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end
// of the test. Names are given and returned in the bytes a Path holds: the file system's own
// bytes on POSIX systems, UTF-8 on Windows (where std::string would mean the ANSI code page).

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "question_bank/file_services.h"
#include "tests/system_file_services.h"

namespace quiz::testing {

// The system's path for the bytes of a Path.
inline std::filesystem::path system_path(std::string_view bytes) {
  return std::u8string(bytes.begin(), bytes.end());
}

// The bytes of a Path for the system's path.
inline std::string path_bytes(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return {utf8.begin(), utf8.end()};
}

class TempFolder final {
 public:
  TempFolder() : path_(make_folder()) {}
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    make_writable();
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

  // The full path of `name` inside the folder, as a Path holds it.
  std::string path_of(std::string_view name) const { return path_bytes(path_ / system_path(name)); }

  // Writes `bytes` to the file `name` (which may name a subfolder) and returns its full path.
  std::string write(std::string_view name, std::string_view bytes) const {
    std::filesystem::path file = path_ / system_path(name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return path_bytes(file);
  }

 private:
  // Readable by its owner only, where the system has modes.
  static std::filesystem::path make_folder() {
#ifdef _WIN32
    // Windows has no mkdtemp: random names until create_directory makes a new folder.
    std::random_device random;
    std::filesystem::path path;
    do {
      path = std::filesystem::temp_directory_path() / ("quiz-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path));
    return path;
#else
    std::string pattern = (std::filesystem::temp_directory_path() / "quiz-test-XXXXXX").string();
    return mkdtemp(pattern.data());
#endif
  }

  // Windows deletes no read-only file, and a POSIX system nothing in a folder without write
  // permission; the tests make both.
  void make_writable() const {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (fs::recursive_directory_iterator entry(path_, ignored), end; entry != end;
         entry.increment(ignored)) {
      const fs::perms wanted = entry->is_directory(ignored)
                                   ? fs::perms::owner_all
                                   : fs::perms::owner_read | fs::perms::owner_write;
      fs::permissions(entry->path(), wanted, fs::perm_options::add | fs::perm_options::nofollow,
                      ignored);
    }
  }

  std::filesystem::path path_;
};

// The bytes of the file at `path`, read as the quiz reads files; "<not read>" when that fails.
inline std::string file_bytes(const std::string& path) {
  WholeFileSink sink;
  if (SystemFileServices().read_file(Path{path}, sink) != ReadResult::complete) return "<not read>";
  return sink.bytes;
}

}  // namespace quiz::testing
