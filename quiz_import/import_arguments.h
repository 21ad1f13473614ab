#pragma once
// The command line of quiz-import.

#include <optional>
#include <string>
#include <vector>

#include "quiz_import/run/import_run.h"

namespace quiz::import {

enum class Action { import, show_help, show_version, usage_error };

struct Arguments {
  Action action{Action::import};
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
