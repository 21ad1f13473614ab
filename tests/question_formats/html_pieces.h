#pragma once
// The pieces of random fragments of HTML, for the tests and the fuzzer that hold the converter of
// question_formats/moodle/html_text.h against gumbo: text, references well and badly written,
// inline tags and paragraphs, '<' that opens no tag, comments and their ends, and the elements of
// raw text. Blocks come as <p> and <br> alone, whose tags part words wherever they stand: there a
// browser's tree of elements and the converter's tags agree. Tables (whose misplaced text a browser
// moves before them), lists, <svg> and <math> are left out for that reason.

#include <string_view>

namespace quiz::testing {

inline constexpr std::string_view kHtmlPieces[] = {
    "a",           " ",
    "\n",          "\r",
    "3",           "中",
    "é",           "-",
    "!",           "/",
    ">",           "'",
    "\"",          "=",
    "&",           "&amp;",
    "&amp",        "&ampx",
    "&times;",     "&notit;",
    "&notin;",     "&NotEqualTilde;",
    "&lt",         "&#",
    "&#x",         "&#65;",
    "&#x4E2D",     "&#0;",
    "&#128;",      "&#x81;",
    "&#xD800;",    "&#x110000;",
    "&#160;",      "&nbsp;",
    ";",           "<",
    "< ",          "<5",
    "</",          "</>",
    "</ ",         "<b>",
    "</b>",        "<i>",
    "</i>",        "<SPAN title=\"a>b\">",
    "</span>",     "<a href='>'>",
    "</a>",        "<b class=x",
    "<p>",         "</p>",
    "<br>",        "<BR/>",
    "</br>",       "<!",
    "<!-",         "<!--",
    "-->",         "--!>",
    "<!-->",       "<!--->",
    "<?x",         "<!DOCTYPE x>",
    "<![CDATA[",   "]]>",
    "<script>",    "</script>",
    "</SCRIPT",    "<!--<script>",
    "<style>",     "</style>",
    "<textarea>",  "</textarea>",
    "<title>",     "</title>",
    "<plaintext>",
};

}  // namespace quiz::testing
