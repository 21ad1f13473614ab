#include "question_formats/text/aiken.h"

#include <optional>
#include <string>
#include <utility>

#include "support/text.h"
#include "support/utf8.h"

namespace quiz::formats {
namespace {

constexpr std::size_t kOptions = 4;

// Calls `take(line, number)` for each line of `text` with its line end (CR LF, LF or CR), so that
// line numbers are those an editor shows whatever the line ends are.
template <typename Take>
void for_each_line(std::string_view text, Take take) {
  int number = 1;
  while (!text.empty()) {
    std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      end = text.size();
    } else {
      end += text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    }
    take(text.substr(0, end), number++);
    text.remove_prefix(end);
  }
}

std::string_view without_line_end(std::string_view line) {
  return line.substr(0, line.find_first_of("\r\n"));
}

// A letter at the start of `text`, half- or full-width, upper case or also lower case: its
// index from A, and its length in bytes.
std::optional<std::pair<int, std::size_t>> leading_letter(std::string_view text,
                                                          bool lower_case_too) {
  const std::optional<LatinLetter> letter = leading_latin_letter(text);
  if (!letter || !(letter->capital || lower_case_too)) return std::nullopt;
  return std::pair{letter->index, letter->length};
}

// The marker after an option's letter: "." or ")", full-width "．" or "）", or "、"; its length.
std::size_t option_marker(std::string_view text) {
  if (text.starts_with('.') || text.starts_with(')')) return 1;
  for (std::string_view marker : {"\xEF\xBC\x8E", "\xEF\xBC\x89", "\xE3\x80\x81"}) {
    if (text.starts_with(marker)) return marker.size();
  }
  return 0;
}

struct AikenOption {
  int index{};
  std::string_view text{};
};

// "A. text", "A)text", "Ａ．text": the option's index from A and its text; nothing otherwise.
std::optional<AikenOption> aiken_option(std::string_view line) {
  const auto letter = leading_letter(line, false);
  if (!letter) return std::nullopt;
  const std::size_t marker = option_marker(line.substr(letter->second));
  if (marker == 0) return std::nullopt;
  return AikenOption{letter->first, trimmed(line.substr(letter->second + marker))};
}

// "ANSWER: X" in any letter case, or "答案", with ":" or "：": the rest, trimmed.
std::optional<std::string_view> aiken_answer(std::string_view line) {
  for (std::string_view label : {"answer", "答案"}) {
    if (ascii_lowered(line.substr(0, label.size())) != label) continue;
    const std::string_view rest = line.substr(label.size());
    for (std::string_view colon : {":", "\xEF\xBC\x9A"}) {
      if (rest.starts_with(colon)) return trimmed(rest.substr(colon.size()));
    }
  }
  return std::nullopt;
}

// The option that the text after ANSWER: names by its first letter, which must stand alone
// ("B", "B.", "B) Paris", but not "Berlin").
std::optional<int> answer_letter(std::string_view answer) {
  const auto letter = leading_letter(answer, true);
  if (!letter) return std::nullopt;
  if (leading_letter(answer.substr(letter->second), true)) return std::nullopt;
  return letter->first;
}

// Sets the answer of a complete Aiken question, whose ANSWER line is `line`, to the text of the
// option its letter names.
void settle_answer(Draft& draft, std::string_view answer, int line) {
  if (draft.problem != DraftProblem::none) return;
  if (draft.options.size() != kOptions) {
    draft.problem = DraftProblem::option_count;
    draft.detail = static_cast<int>(draft.options.size());
    return;
  }
  const std::optional<int> index = answer_letter(answer);
  if (!index || *index >= static_cast<int>(kOptions)) {
    draft.problem = DraftProblem::answer_not_an_option;
    draft.detail = line;
    return;
  }
  draft.answer = draft.options[static_cast<std::size_t>(*index)];
}

// Reads Aiken questions a line at a time, handing each to its sink once it ends.
class AikenReader final {
 public:
  explicit AikenReader(const DraftSink& sink) : sink_(sink) {}

  void take(std::string_view line, int number) {
    if (line.empty()) return;
    if (part_ == Part::none) return start(line, number);
    if (const auto answer = aiken_answer(line)) {
      settle_answer(open_, *answer, number);
      return close();
    }
    if (const auto option = aiken_option(line)) {
      add(*option, number);
    } else if (part_ == Part::options) {
      // Options, then a line that is none: the next question, after one without its answer.
      mark(DraftProblem::no_answer_line, last_line_);
      close();
      return start(line, number);
    } else {
      mark(DraftProblem::unexpected_line, number);
    }
    last_line_ = number;
  }

  void finish() {
    if (part_ == Part::none) return;
    mark(DraftProblem::no_answer_line, last_line_);
    close();
  }

 private:
  enum class Part { none, question, options };

  void start(std::string_view line, int number) {
    open_ = Draft{number, std::string(line)};
    part_ = Part::question;
    last_line_ = number;
  }

  void add(const AikenOption& option, int number) {
    part_ = Part::options;
    if (option.index == static_cast<int>(open_.options.size())) {
      if (open_.problem == DraftProblem::none) open_.options.emplace_back(option.text);
    } else {
      mark(DraftProblem::unexpected_line, number);
    }
  }

  void mark(DraftProblem problem, int detail) {
    if (open_.problem != DraftProblem::none) return;
    open_.problem = problem;
    open_.detail = detail;
  }

  void close() {
    sink_(open_);
    part_ = Part::none;
  }

  const DraftSink& sink_;
  Draft open_{};
  Part part_{Part::none};
  int last_line_{};
};

}  // namespace

void read_aiken(std::string_view text, const DraftSink& sink) {
  AikenReader reader(sink);
  for_each_line(text, [&](std::string_view line, int number) {
    reader.take(trimmed(without_line_end(line)), number);
  });
  reader.finish();
}

}  // namespace quiz::formats
