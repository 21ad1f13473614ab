#pragma once
// Moodle's question-bank export (Moodle XML): each <question> becomes a draft (draft.h), named
// by the line of its <question> tag. A multiple-choice question with four answers, one of them
// right (fraction 100), gives its texts as one line each: HTML as a browser shows it (html_text.h).
// A question whose text or answers show a picture, sound or video (an <img> in its HTML, a <file>
// beside it) is not imported, as the quiz shows text alone. Any other question gives a draft with
// the problem that says why it is not imported; categories give none. The XML is read with the
// bounds of xml_reader.h.

#include <string>
#include <string_view>

#include "question_formats/drafts/draft.h"

namespace quiz::formats {

// The most HTML read of one text. Past it the question is skipped: what the window shows of a
// text (kMostTextBytes) is far less, and a huge text is not copied on its way to the skip.
constexpr std::size_t kMostHtmlBytes = std::size_t{1} << 20;

enum class MoodleFault {
  none,
  not_well_formed,
  has_doctype,
  too_deep,
  not_a_quiz,
  unsupported_encoding,  // declared in `encoding`, which the XML reader cannot read
};

// Why a Moodle export could not be read, if it could not.
struct MoodleRefusal {
  MoodleFault fault{MoodleFault::none};
  int line{};              // where reading stopped, for not_well_formed
  std::string encoding{};  // for unsupported_encoding
};

// Reads the export, handing the draft of each <question> but a category to `sink` as its end tag
// is read. Drafts may have been handed on when a fault is found further on: a caller that must
// not act on a faulty export reads it once to learn its fault, then again to act on its drafts.
MoodleRefusal read_moodle_xml(std::string_view bytes, const DraftSink& sink);

}  // namespace quiz::formats
