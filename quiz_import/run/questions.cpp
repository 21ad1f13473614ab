#include "quiz_import/run/questions.h"

#include <algorithm>
#include <array>
#include <optional>

#include "support/utf8.h"

namespace quiz::import {
namespace {

constexpr int kOptions = 4;
constexpr int kAnswerField = 6;

// The option that the letter A to D names (upper or lower case, half- or full-width), from 0.
std::optional<int> letter_option(std::string_view answer) {
  const std::optional<LatinLetter> letter = leading_latin_letter(answer);
  if (!letter || letter->length != answer.size() || letter->index >= kOptions) return std::nullopt;
  return letter->index;
}

// The option the answer names, or why none is.
std::variant<int, SkipReason> right_option(const Draft& draft) {
  std::optional<int> by_text;
  for (int option = 0; option < kOptions; ++option) {
    if (draft.options[static_cast<std::size_t>(option)] == draft.answer && !by_text) {
      by_text = option;
    }
  }
  const std::optional<int> by_letter = letter_option(draft.answer);
  if (by_text && by_letter && *by_text != *by_letter) return SkipReason::answer_ambiguous;
  if (by_text) return *by_text;
  if (by_letter) return *by_letter;
  return SkipReason::answer_not_found;
}

// The first two options with the same text, as fields 2 to 5; nothing when all differ.
std::optional<std::pair<int, int>> same_options(const Draft& draft) {
  for (int first = 0; first < kOptions; ++first) {
    for (int second = first + 1; second < kOptions; ++second) {
      if (draft.options[static_cast<std::size_t>(first)] ==
          draft.options[static_cast<std::size_t>(second)]) {
        return std::pair{first + 2, second + 2};
      }
    }
  }
  return std::nullopt;
}

// The first field whose text is surely longer than kMostTextBytes in GB18030, which takes at
// least two bytes for every three of UTF-8; one that may fit is measured once it is converted.
std::optional<int> too_long_field(const std::array<const std::string*, kAnswerField>& fields) {
  for (std::size_t field = 0; field < fields.size(); ++field) {
    if (fields[field]->size() / 3 * 2 > kMostTextBytes) return static_cast<int>(field) + 1;
  }
  return std::nullopt;
}

}  // namespace

std::variant<Question, Skip> make_question(const Draft& draft) {
  Skip skip{draft.line};
  if (draft.problem != DraftProblem::none) {
    skip.reason = SkipReason::draft;
    skip.draft = draft;
    return skip;
  }
  std::array<const std::string*, kAnswerField> fields{&draft.question};
  for (int option = 0; option < kOptions; ++option) {
    fields[static_cast<std::size_t>(option + 1)] = &draft.options[static_cast<std::size_t>(option)];
  }
  fields[kAnswerField - 1] = &draft.answer;
  for (int field = 1; field <= kAnswerField; ++field) {
    if (!fields[static_cast<std::size_t>(field - 1)]->empty()) continue;
    skip.reason = SkipReason::empty_field;
    skip.field = field;
    return skip;
  }
  if (const std::optional<int> field = too_long_field(fields)) {
    skip.reason = SkipReason::too_long;
    skip.field = *field;
    return skip;
  }
  if (const auto same = same_options(draft)) {
    skip.reason = SkipReason::same_options;
    skip.field = same->first;
    skip.other_field = same->second;
    return skip;
  }
  const std::variant<int, SkipReason> right = right_option(draft);
  if (const SkipReason* reason = std::get_if<SkipReason>(&right)) {
    skip.reason = *reason;
    return skip;
  }
  Question question{draft.line, draft.question};
  for (int field = 1; field < kAnswerField; ++field) {
    question.file += *fields[static_cast<std::size_t>(field - 1)] + "\r\n";
  }
  question.file += draft.options[static_cast<std::size_t>(std::get<int>(right))] + "\r\n";
  skip.check = question_files::check_question_bytes(question.file);
  if (!skip.check.findings.empty()) {
    skip.reason = SkipReason::check_finding;
    return skip;
  }
  for (std::size_t field = 0; field < skip.check.fields.size(); ++field) {
    if (skip.check.fields[field].size() <= kMostTextBytes) continue;
    skip.reason = SkipReason::too_long;
    skip.field = static_cast<int>(field) + 1;
    return skip;
  }
  return question;
}

}  // namespace quiz::import
