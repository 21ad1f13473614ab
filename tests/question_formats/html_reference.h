#pragma once
// The text gumbo (Debian's libgumbo, an HTML5 parser in C) finds in a fragment of HTML, under the
// same rule of lines and white space as question_formats/moodle/html_text.h: the text nodes of its
// tree outside comments and the elements a browser does not show, the edges of each block element
// and each <br>'s line break, made one line by import::html_line. Linux only: the tests and the
// fuzzer that compare with it are built only where gumbo is found.

#include <string>
#include <string_view>

namespace quiz::testing {

std::string gumbo_text(std::string_view html);

}  // namespace quiz::testing
