#include "question_files/command_line.h"

namespace quiz::question_files {

ArgumentKind argument_kind(const std::string& argument, bool after_end_of_options) {
  if (after_end_of_options || argument.size() < 2 || argument[0] != '-') {
    return ArgumentKind::operand;
  }
  if (argument == "--") return ArgumentKind::end_of_options;
  if (argument == "-h" || argument == "--help") return ArgumentKind::help;
  if (argument == "--version") return ArgumentKind::version;
  return ArgumentKind::option;
}

std::string join_path(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

std::string file_name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace quiz::question_files
