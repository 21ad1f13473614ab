#pragma once
// Moodle's question-bank export (Moodle XML): each <question> becomes a draft (sources.h), named
// by the line of its <question> tag. A multiple-choice question with four answers, one of them
// right (fraction 100), gives its texts as one line each: HTML reduced to its text (tags dropped,
// entities decoded), line breaks and paragraphs as spaces. Any other question gives a draft with
// the problem that says why it is not imported; categories give none. The XML is read with the
// bounds of xml_reader.h.

#include <string>
#include <string_view>
#include <vector>

#include "quiz_import/sources.h"

namespace quiz::import {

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

struct MoodleExport {
  MoodleFault fault{MoodleFault::none};
  int line{};  // where reading stopped, for not_well_formed
  std::string encoding{};
  std::vector<Draft> drafts{};
};

MoodleExport read_moodle_xml(std::string_view bytes);

// The text of an HTML fragment on one line: tags dropped, entities decoded, runs of white space
// (line breaks and paragraphs included) made one space, none at either end.
std::string text_of_html(std::string_view html);

}  // namespace quiz::import
