#pragma once
// From a draft (question_formats/drafts/draft.h) to the bytes of a question file: UTF-8, six lines
// each ended by CR LF, the answer written as the text of the right option. A draft that cannot
// become a file the quiz reads as meant is skipped with the reason, and every file made is checked
// by quiz-check's own code first, so that none is written that quiz-check would not pass clean.

#include <string>
#include <string_view>
#include <variant>

#include "question_files/check_file.h"
#include "question_files/safe_write.h"
#include "question_formats/drafts/draft.h"
#include "support/text.h"

namespace quiz::import {

using formats::Draft;
using formats::DraftProblem;

enum class SkipReason {
  draft,             // the reader's own problem, in `draft`
  empty_field,       // field `field` is empty: 1 the question, 2 to 5 the options, 6 the answer
  answer_not_found,  // the answer is neither the text of an option nor a letter A to D
  answer_ambiguous,  // the answer is the letter of one option and the text of another
  same_options,      // options `field` and `other_field` (2 to 5) have the same text
  check_finding,     // quiz-check finds `check.findings` in the file that would be written
  already_there,     // a file with the same content is at `path` already
  write_failed,      // writing `path` failed at `write`
  too_long,          // field `field` is longer than the quiz's window shows (kMostTextBytes)
};

// The most bytes of one text, in the GB18030 form the quiz holds it in, that the quiz's window
// shows on a row or a button: it cuts off what lies beyond, so a longer question or option would
// not be seen whole.
constexpr std::size_t kMostTextBytes = 16 * 1024;

struct Skip {
  int line{};
  SkipReason reason{};
  Draft draft{};
  int field{};
  question_files::FileCheck check{};
  std::string path{};
  question_files::WriteResult write{};
  int other_field{};  // same_options: the later of the two
};

struct Question {
  int line{};
  std::string question{};  // UTF-8, for the file name
  Bytes file{};
};

std::variant<Question, Skip> make_question(const Draft& draft);

}  // namespace quiz::import
