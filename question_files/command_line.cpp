/*
 * Reads both tools' arguments: walk_arguments sorts each argument with argument_kind and hands it
 * to the tool's callbacks, stopping at the first one refused or at help or version. An
 * OptionArgument shares the loop's index, so taking a separate value skips that value in the walk.
 * The file also holds the exit status after flushing output and two path helpers.
 */
#include "question_files/command_line.h"

#include <cerrno>
#include <cstring>
#include <iostream>

namespace quiz::question_files {
namespace {

enum class ArgumentKind { operand, end_of_options, help, version, option };

ArgumentKind argument_kind(const std::string& argument, bool after_end_of_options) {
  // "-" alone is too short to be an option. After "--", even "--help" is an operand.
  if (after_end_of_options || argument.size() < 2 || argument[0] != '-') {
    return ArgumentKind::operand;
  }
  if (argument == "--") return ArgumentKind::end_of_options;
  if (argument == "-h" || argument == "--help") return ArgumentKind::help;
  if (argument == "--version") return ArgumentKind::version;
  return ArgumentKind::option;
}

}  // namespace

std::optional<std::string> OptionArgument::value(std::string_view option) {
  const std::string& argument = text();
  // "--into=" gives an empty value, not nothing.
  if (argument.size() > option.size() && argument.starts_with(option) &&
      argument[option.size()] == '=')
    return argument.substr(option.size() + 1);
  // Advances the walk's own index, so the value is never read as an operand. A trailing "--into"
  // with nothing after it gives nothing.
  if (argument == option && at_ + 1 < arguments_.size()) return arguments_[++at_];
  return std::nullopt;
}

Walked walk_arguments(const std::vector<std::string>& arguments,
                      const std::function<bool(const std::string&)>& operand,
                      const std::function<bool(OptionArgument&)>& option) {
  bool options_end = false;
  for (std::size_t at = 0; at < arguments.size(); ++at) {
    const std::string& argument = arguments[at];
    switch (argument_kind(argument, options_end)) {
      case ArgumentKind::operand:
        if (!operand(argument)) return {ToolAction::usage_error, argument};
        break;
      case ArgumentKind::end_of_options:
        options_end = true;
        break;
      case ArgumentKind::help:
        return {ToolAction::show_help};
      case ArgumentKind::version:
        return {ToolAction::show_version};
      case ArgumentKind::option: {
        OptionArgument taken(arguments, at);
        if (!option(taken)) return {ToolAction::usage_error, argument};
        break;
      }
    }
  }
  return {};
}

int status_after_output(int status, std::string_view program, Language language) {
  // Cleared so that the errno read after the flush is the flush's own, not a stale one.
  errno = 0;
  std::cout.flush();
  const int error = errno;
  if (!std::cout) {
    std::cerr << program << say(language, ": cannot write the output", "：无法写出结果")
              << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << '\n';
    status = kExitTrouble;
  }
  std::cerr.flush();
  // A failed standard error turns even kExitClean into kExitTrouble.
  return std::cerr ? status : kExitTrouble;
}

std::string join_path(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

std::string file_name_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // With no slash, the whole path is the name; "a/b/" gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace quiz::question_files
