#pragma once
// What quiz-check and quiz-import agree on at their command line: how an argument is read, how
// a path is put together, and what their exit statuses mean.

#include <string>
#include <string_view>

#include "question_files/messages.h"

namespace quiz::question_files {

// "-" alone, anything not starting with '-' and everything after "--" is an operand (a path).
enum class ArgumentKind { operand, end_of_options, help, version, option };
ArgumentKind argument_kind(const std::string& argument, bool after_end_of_options);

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
