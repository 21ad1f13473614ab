#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it at the end
// of the test.

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "question_bank/file_services.h"
#include "tests/system_file_services.h"

namespace quiz::testing {

class TempFolder final {
 public:
  TempFolder() : path_(make_folder()) {}
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

  // Writes `bytes` to the file `name` (which may name a subfolder) and returns its full path.
  std::string write(const std::string& name, std::string_view bytes) const {
    std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    return file.string();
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

  std::filesystem::path path_;
};

// The bytes of the file at `path`, read as the quiz reads files; "<not read>" when that fails.
inline std::string file_bytes(const std::string& path) {
  WholeFileSink sink;
  if (SystemFileServices().read_file(Path{path}, sink) != ReadResult::complete) return "<not read>";
  return sink.bytes;
}

}  // namespace quiz::testing
