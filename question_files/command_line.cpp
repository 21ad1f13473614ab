#include "question_files/command_line.h"

#include <cerrno>
#include <cstring>
#include <iostream>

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

int status_after_output(int status, std::string_view program, Language language) {
  errno = 0;
  std::cout.flush();
  const int error = errno;
  if (!std::cout) {
    std::cerr << program << say(language, ": cannot write the output", "：无法写出结果")
              << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
    status = kExitTrouble;
  }
  std::cerr.flush();
  return std::cerr ? status : kExitTrouble;
}

std::string join_path(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

std::string file_name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace quiz::question_files
