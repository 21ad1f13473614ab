/*
 * Turns a draft into the bytes of a question file, or into a Skip that says why it cannot be one,
 * and makes a file name from the question's text. make_question runs its checks in a fixed order:
 * the reader's problem, empty fields, repeated options, the answer, then quiz-check's findings on
 * the finished bytes. The first failure is returned. The sixth line is always the chosen option's
 * text, so an answer "b" is written as the second option.
 */
#include "quiz_import/questions.h"

#include <array>
#include <optional>

namespace quiz::import {
namespace {

constexpr int kOptions = 4;
constexpr int kAnswerField = 6;
// Counted in characters, not bytes: each turn of the name loop takes one whole UTF-8 sequence.
constexpr std::size_t kNameCharacters = 40;

// The option that the letter A to D names (upper or lower case, half- or full-width), from 0.
std::optional<int> letter_option(std::string_view answer) {
  if (answer.size() == 1) {
    const char c = answer[0];
    if (c >= 'A' && c < 'A' + kOptions) return c - 'A';
    if (c >= 'a' && c < 'a' + kOptions) return c - 'a';
  }
  // Ａ to Ｄ and ａ to ｄ: EF BC A1 to A4 and EF BD 81 to 84.
  if (answer.size() == 3 && answer.starts_with("\xEF\xBC")) {
    // A third byte of A1 gives option 0, and A4 gives 3; A5 gives 4, which is refused by the
    // bound.
    const int index = static_cast<unsigned char>(answer[2]) - 0xA1;
    if (index >= 0 && index < kOptions) return index;
  }
  if (answer.size() == 3 && answer.starts_with("\xEF\xBD")) {
    const int index = static_cast<unsigned char>(answer[2]) - 0x81;
    if (index >= 0 && index < kOptions) return index;
  }
  return std::nullopt;
}

// The option the answer names, or why none is.
std::variant<int, SkipReason> right_option(const Draft& draft) {
  std::optional<int> by_text;
  for (int option = 0; option < kOptions; ++option) {
    // The first match is kept; make_question refuses repeated options before calling this, so at
    // most one matches there.
    if (draft.options[static_cast<std::size_t>(option)] == draft.answer && !by_text) {
      by_text = option;
    }
  }
  const std::optional<int> by_letter = letter_option(draft.answer);
  // With options "B", "x", "y", "z" and the answer "B", the text gives 0 but the letter gives 1,
  // so the answer is refused; an answer that names the same option both ways is accepted.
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
        // Indexes 0 to 3 become fields 2 to 5; options 1 and 3 being equal gives fields 3 and 5.
        return std::pair{first + 2, second + 2};
      }
    }
  }
  return std::nullopt;
}

bool replaced_in_name(unsigned char c) {
  return c < 0x20 || c == 0x7F ||
         std::string_view(R"(/\:*?"<>|)").find(static_cast<char>(c)) != std::string_view::npos;
}

// A continuation byte counts as 1, so a stray one is copied alone.
std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

std::variant<Question, Skip> make_question(const Draft& draft) {
  // The line is set here, so every early return carries the draft's line.
  Skip skip{draft.line};
  if (draft.problem != DraftProblem::none) {
    skip.reason = SkipReason::draft;
    skip.draft = draft;
    return skip;
  }
  // Field n sits at index n-1: 0 is the question, 1 to 4 the options, 5 the answer.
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
  // Only fields 1 to 5 are written as given; the answer's line comes from the right option below.
  for (int field = 1; field < kAnswerField; ++field) {
    question.file += *fields[static_cast<std::size_t>(field - 1)] + "\r\n";
  }
  question.file += draft.options[static_cast<std::size_t>(std::get<int>(right))] + "\r\n";
  // The findings are stored before testing them, so a check_finding skip carries them.
  skip.check = question_files::check_question_bytes(question.file);
  if (!skip.check.findings.empty()) {
    skip.reason = SkipReason::check_finding;
    return skip;
  }
  return question;
}

std::string file_name_for(std::string_view question, int copy) {
  std::string name;
  std::size_t characters = 0;
  for (std::size_t at = 0; at < question.size() && characters < kNameCharacters; ++characters) {
    // std::min keeps a sequence cut short at the end from reaching past the text.
    const std::size_t length =
        std::min(utf8_length(static_cast<unsigned char>(question[at])), question.size() - at);
    if (replaced_in_name(static_cast<unsigned char>(question[at]))) {
      name += '_';
    } else {
      name.append(question.substr(at, length));
    }
    at += length;
  }
  const std::size_t first = name.find_first_not_of(". ");
  name = first == std::string::npos ? std::string{} : name.substr(first);
  // Leading spaces are already gone, so an empty find here only happens on an empty name.
  name.erase(name.find_last_not_of(' ') + 1);
  if (name.empty()) name = "题目";
  // A copy of 3 of "abc" gives "abc (3).txt"; a copy of 1 or less adds no number.
  if (copy >= 2) name += " (" + std::to_string(copy) + ")";
  return name + ".txt";
}

}  // namespace quiz::import
