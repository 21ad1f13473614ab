#pragma once
// Moodle's Aiken text, each question a draft (draft.h) named by the line it starts on. The text
// is UTF-8 already (see decode_text).

#include <string_view>

#include "question_formats/drafts/draft.h"

namespace quiz::formats {

// Reads Aiken questions as Moodle reads them, and a little more, handing each draft to `sink`: a
// question line, options from A in order ("A." or "A)", with or without a space, also full-width
// "Ａ．" and "A、"), then "ANSWER: X", of which only the first letter counts ("B.", "B) Paris"),
// also "ANSWER：". Blank lines are ignored and surrounding spaces dropped. A question without its
// ANSWER line ends where a line that is not an option follows its options; that line starts the
// next question.
void read_aiken(std::string_view text, const DraftSink& sink);

}  // namespace quiz::formats
