#include "question_bank/file_services.h"

namespace quiz {

Path question_folder(const Path& run_directory) { return run_directory / Path{"文本"}; }

Path parent_folder(const Path& path) {
  std::size_t last_slash = path.native().rfind('/');
  return last_slash == std::string::npos ? Path{} : Path{path.native().substr(0, last_slash)};
}

bool is_question_file_name(std::string_view name) {
  constexpr std::string_view extension = ".txt";
  if (name.size() < extension.size()) return false;
  std::string_view tail = name.substr(name.size() - extension.size());
  for (std::size_t i = 0; i < extension.size(); ++i) {
    if (ascii_lower(tail[i]) != extension[i]) return false;
  }
  return true;
}

}  // namespace quiz
