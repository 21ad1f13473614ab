#pragma once
// The text a browser shows for a fragment of HTML, on one line, as a question file holds it.
// The fragment is read with HTML's own tokenizer rules: tags, end tags and comments end where a
// browser ends them (a quoted attribute may hold '>', a comment ends at "-->", "--!>", or at once
// in "<!-->"), a '<' that opens no tag is text ("3 < 5"), and every character reference HTML
// knows is decoded, named (with or without its ';' where HTML allows) or numbered (with HTML's
// replacements of 0, surrogates, numbers past Unicode and the windows-1252 range 0x80-0x9F).
// The text of <script>, <style>, <title>, <noscript>, <noembed>, <noframes> and <iframe> is not
// shown; that of <textarea> is, with its references decoded; all after <plaintext> is text.
// Block elements and <br> part words; runs of white space, no-break spaces included, become one
// space, none at either end.

#include <string>
#include <string_view>

namespace quiz::formats {

struct HtmlText {
  std::string text{};
  bool shows_media{};  // it has an element that shows a picture, sound or video (<img>, <audio>)
};

HtmlText read_html(std::string_view html);

// The text alone.
std::string text_of_html(std::string_view html);

// Runs of white space (no-break spaces included) made one space, none at either end.
std::string one_line(std::string_view text);

}  // namespace quiz::formats
