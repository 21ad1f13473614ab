#pragma once
// What quiz-check and quiz-import agree on at their command line: how arguments are read, how
// a path is put together, and what their exit statuses mean.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "question_files/messages.h"

namespace quiz::question_files {

// An option met while walking the arguments, for the tool to understand.
class OptionArgument final {
 public:
  OptionArgument(const std::vector<std::string>& arguments, std::size_t& at)
      : arguments_(arguments), at_(at) {}

  const std::string& text() const { return arguments_[at_]; }
  // The value of `option` when this argument is it: "--into=X", or "--into" followed by the
  // value, which is then taken from the arguments; nothing otherwise.
  std::optional<std::string> value(std::string_view option);

 private:
  const std::vector<std::string>& arguments_;
  std::size_t& at_;
};

// What a tool is asked to do: its work, or one of the answers every tool gives instead.
enum class ToolAction { run, show_help, show_version, usage_error };

// How a walk of the arguments ended: at their end (ToolAction::run), at -h or --help, at
// --version, or at an argument that the tool did not take (`bad_argument`).
struct Walked {
  ToolAction action{ToolAction::run};
  std::string bad_argument{};
};

// Walks the arguments as both tools read them: each operand goes to `operand` and each option to
// `option`, each of which says whether it took it. "-" alone, anything not starting with '-' and
// everything after "--" is an operand (a path); -h, --help or --version ends the walk.
Walked walk_arguments(const std::vector<std::string>& arguments,
                      const std::function<bool(const std::string&)>& operand,
                      const std::function<bool(OptionArgument&)>& option);

// The exit statuses of both tools.
inline constexpr int kExitClean = 0;    // nothing wrong
inline constexpr int kExitFaults = 1;   // some file or question has a fault
inline constexpr int kExitTrouble = 2;  // an input cannot be opened, or the arguments are wrong

// The exit status of a run that would end with `status`, once standard output and standard error
// are flushed: kExitTrouble when either could not be written, as GNU tools do, so that output lost
// to a full disk or a closed pipe does not pass for success. What failed is said on standard
// error while that still works.
int status_after_output(int status, std::string_view program, Language language);

// `name` inside `folder`.
std::string join_path(const std::string& folder, const std::string& name);
// The part of `path` after its last '/'.
std::string file_name_of(const std::string& path);

}  // namespace quiz::question_files
