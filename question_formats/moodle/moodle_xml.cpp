#include "question_formats/moodle/moodle_xml.h"

#include <charconv>
#include <optional>
#include <utility>

#include "question_formats/moodle/html_text.h"
#include "question_formats/readers/xml_reader.h"
#include "support/text.h"

namespace quiz::formats {
namespace {

constexpr std::size_t kOptions = 4;

struct Answer {
  std::string text{};
  std::string format{};
  bool right{};
  bool has_file{};  // a <file> of its own, a picture or sound its text shows
};

struct MoodleQuestion {
  int line{};
  std::string type{};
  std::string text{};
  std::string format{};
  bool has_file{};
  std::vector<Answer> answers{};
  int too_long_field{};  // 1 the question, 2 to 5 the answers; 0 when none is
};

bool is_html(std::string_view format) { return format != "plain_text" && format != "markdown"; }

// A text as the quiz would show it, and whether it shows a picture, sound or video: in its HTML,
// or in a <file> that came with it.
HtmlText shown(const std::string& text, std::string_view format, bool has_file) {
  HtmlText shown = is_html(format) ? read_html(text) : HtmlText{one_line(text)};
  shown.shows_media = shown.shows_media || has_file;
  return shown;
}

// A draft of `question`, or nothing for a category.
std::optional<Draft> draft_of_question(const MoodleQuestion& question) {
  if (question.type == "category") return std::nullopt;
  Draft draft{question.line};
  if (question.type.empty()) {
    draft.problem = DraftProblem::no_question_type;
    return draft;
  }
  if (question.type != "multichoice") {
    draft.problem = DraftProblem::other_question_type;
    draft.kind = question.type;
    return draft;
  }
  if (question.too_long_field != 0) {
    draft.problem = DraftProblem::html_too_long;
    draft.detail = question.too_long_field;
    return draft;
  }
  HtmlText text = shown(question.text, question.format, question.has_file);
  bool needs_media = text.shows_media;
  std::size_t right = 0;
  for (const Answer& answer : question.answers) {
    HtmlText option = shown(answer.text, answer.format, answer.has_file);
    needs_media = needs_media || option.shows_media;
    right += answer.right ? 1 : 0;
    if (answer.right) draft.answer = option.text;
    draft.options.push_back(std::move(option.text));
  }
  if (needs_media) {
    draft.problem = DraftProblem::needs_media;
  } else if (question.answers.size() != kOptions) {
    draft.problem = DraftProblem::option_count;
    draft.detail = static_cast<int>(question.answers.size());
  } else if (right != 1) {
    draft.problem = DraftProblem::right_answer_count;
    draft.detail = static_cast<int>(right);
  } else {
    draft.question = std::move(text.text);
    return draft;
  }
  // A question that is not imported keeps none of its texts.
  draft.options.clear();
  draft.answer.clear();
  return draft;
}

bool is_full_marks(std::string_view fraction) {
  double value{};
  const auto [end, error] =
      std::from_chars(fraction.data(), fraction.data() + fraction.size(), value);
  return error == std::errc{} && end == fraction.data() + fraction.size() && value == 100;
}

// Reads the <question> elements of a <quiz>, keeping the texts that make a question, and hands
// the draft of each to its sink.
class MoodleReader final : public XmlHandler {
 public:
  explicit MoodleReader(const DraftSink& sink) : sink_(sink) {}

  void open(std::string_view name, const char** attributes, int line) override {
    path_.emplace_back(name);
    if (path_.size() == 1) {
      is_quiz_ = name == "quiz";
    } else if (in("quiz", "question")) {
      question_ = {line, std::string(attribute(attributes, "type"))};
    } else if (in("question", "questiontext")) {
      question_.format = attribute(attributes, "format");
    } else if (in("question", "answer")) {
      question_.answers.push_back({{},
                                   std::string(attribute(attributes, "format")),
                                   is_full_marks(attribute(attributes, "fraction"))});
    }
    if (name == "file" && path_.size() == 4 && path_[1] == "question") {
      if (path_[2] == "questiontext") question_.has_file = true;
      if (path_[2] == "answer") question_.answers.back().has_file = true;
    }
    if (name == "text" && path_.size() >= 2) {
      const std::string& parent = path_[path_.size() - 2];
      if (parent == "questiontext" && in_question()) target_ = &question_.text;
      if (parent == "answer" && in_question()) target_ = &question_.answers.back().text;
    }
  }

  void text(std::string_view text) override {
    if (!target_) return;
    if (target_->size() + text.size() <= kMostHtmlBytes) {
      target_->append(text);
      return;
    }
    if (question_.too_long_field == 0) {
      question_.too_long_field =
          target_ == &question_.text ? 1 : static_cast<int>(question_.answers.size()) + 1;
    }
    *target_ = {};
    target_ = nullptr;
  }

  void close(std::string_view name) override {
    if (name == "text") target_ = nullptr;
    if (in("quiz", "question")) {
      if (auto draft = draft_of_question(question_)) sink_(*draft);
    }
    path_.pop_back();
  }

  bool is_quiz() const { return is_quiz_; }

 private:
  // True when the element open last is `name` in `parent`, directly.
  bool in(std::string_view parent, std::string_view name) const {
    return path_.size() >= 2 && path_.back() == name && path_[path_.size() - 2] == parent;
  }
  // True when the parent of the <text> open last is directly in a <question> of the quiz.
  bool in_question() const { return path_.size() == 4 && path_[1] == "question"; }

  std::vector<std::string> path_{};
  bool is_quiz_{};
  MoodleQuestion question_{};
  std::string* target_{};
  const DraftSink& sink_;
};

}  // namespace

// The encoding that the XML declaration at the start of `bytes` names, as written; empty when
// none is named.
std::string declared_encoding(std::string_view bytes) {
  const std::size_t end = bytes.find("?>");
  if (!bytes.starts_with("<?xml") || end == std::string_view::npos) return {};
  const std::string_view declaration = bytes.substr(0, end);
  const std::size_t name = declaration.find("encoding");
  if (name == std::string_view::npos) return {};
  const std::size_t quote = declaration.find_first_of("\"'", name);
  if (quote == std::string_view::npos) return {};
  const std::size_t close = declaration.find(declaration[quote], quote + 1);
  if (close == std::string_view::npos) return {};
  return std::string(declaration.substr(quote + 1, close - quote - 1));
}

// Whether the XML reader reads text in `encoding`: XML's own UTF-8 and UTF-16, and the two that
// every reader knows besides.
bool readable_encoding(const std::string& encoding) {
  const std::string name = ascii_lowered(encoding);
  return name.empty() || name == "utf-8" || name == "utf8" || name == "utf-16" ||
         name == "iso-8859-1" || name == "us-ascii";
}

MoodleRefusal read_moodle_xml(std::string_view bytes, const DraftSink& sink) {
  std::string encoding = declared_encoding(bytes);
  if (!readable_encoding(encoding)) {
    return {MoodleFault::unsupported_encoding, 1, std::move(encoding)};
  }
  MoodleReader reader(sink);
  const XmlRead read = read_xml(bytes, reader);
  switch (read.result) {
    case XmlResult::read:
      break;
    case XmlResult::not_well_formed:
      return {MoodleFault::not_well_formed, read.line};
    case XmlResult::has_doctype:
      return {MoodleFault::has_doctype, read.line};
    case XmlResult::too_deep:
      return {MoodleFault::too_deep, read.line};
  }
  if (!reader.is_quiz()) return {MoodleFault::not_a_quiz};
  return {};
}

}  // namespace quiz::formats
