/*
 * Turns quiz-import's command line into Arguments. walk_arguments hands each operand to a lambda
 * that keeps only the first as the input, and each option to take_option, which sets one field or
 * refuses the option. A walk that ends in help, version or a usage error returns just that action
 * and the offending argument. A run with no input is a usage error.
 */
#include "quiz_import/import_arguments.h"

#include "question_files/command_line.h"

namespace quiz::import {
namespace {

using question_files::OptionArgument;

// Takes the option `option` into `parsed`; false for one quiz-import does not know, or whose
// value it does not take.
bool take_option(OptionArgument& option, Arguments& parsed) {
  if (option.text() == "--dry-run") {
    parsed.mode = Mode::dry_run;
  } else if (option.text() == "--overwrite") {
    parsed.overwrite = Overwrite::yes;
  } else if (auto from = option.value("--from")) {
    parsed.format = formats::format_of_word(*from);
    // An unknown word leaves format empty, so the option is refused rather than falling back to
    // the input's name.
    return parsed.format.has_value();
  } else if (auto into = option.value("--into")) {
    parsed.folder = *into;
  } else if (auto sheet = option.value("--sheet"); sheet && !sheet->empty()) {
    parsed.sheet = *sheet;
  } else {
    return false;
  }
  return true;
}

}  // namespace

Arguments parse_arguments(const std::vector<std::string>& arguments) {
  Arguments parsed;
  bool have_input = false;
  const question_files::Walked walked = question_files::walk_arguments(
      arguments,
      [&](const std::string& input) {
        // A second operand is refused, so only one input is ever taken.
        if (have_input) return false;
        parsed.input = input;
        have_input = true;
        return true;
      },
      [&](OptionArgument& option) { return take_option(option, parsed); });
  if (walked.action != question_files::ToolAction::run)
    return {.action = walked.action, .bad_argument = walked.bad_argument};
  if (!have_input) return {Action::usage_error};
  return parsed;
}

}  // namespace quiz::import
