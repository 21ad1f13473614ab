#pragma once
// The command line of quiz-import.

#include <optional>
#include <string>
#include <vector>

#include "question_files/command_line.h"
#include "quiz_import/run/import_run.h"

namespace quiz::import {

using Action = question_files::ToolAction;

struct Arguments {
  Action action{Action::run};
  std::optional<Format> format{};       // --from; otherwise from the input's name
  std::optional<std::string> folder{};  // --into; otherwise the question folder beside the quiz
  std::optional<std::string> sheet{};   // --sheet; otherwise a workbook's first visible sheet
  Mode mode{Mode::write};
  Overwrite overwrite{Overwrite::no};
  std::string input{};
  std::string bad_argument{};  // for usage_error
};

Arguments parse_arguments(const std::vector<std::string>& arguments);

}  // namespace quiz::import
