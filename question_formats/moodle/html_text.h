#pragma once
// The text a browser shows for a fragment of HTML, on one line, as a question file holds it.
// The fragment is read with HTML's own tokenizer rules: tags, end tags and comments end where a
// browser ends them (a quoted attribute may hold '>', a comment ends at "-->", "--!>", or at once
// in "<!-->"), a '<' that opens no tag is text ("3 < 5"), and every character reference HTML
// knows is decoded, named (with or without its ';' where HTML allows) or numbered (with HTML's
// replacements of 0, surrogates, numbers past Unicode and the windows-1252 range 0x80-0x9F).
// Elements nest as HTML's tree builder nests them where that changes the text: a block ends an
// open <p>, an item the item before it, and an end tag closes only an element that is open.
//
// Not shown: the text of <script>, <style>, <title>, <noscript> (as a browser that runs scripts
// reads it), <noembed>, <noframes>, <iframe> and <template>; what an inline style hides
// (display: none, visibility: hidden) or the hidden attribute; a closed <details> but its first
// <summary>, a closed <dialog>; <rp>; the fallback of <canvas>, <meter> and <progress>; a
// <datalist>, and what a <select> holds outside its options. Shown: the text of <textarea> with
// its references decoded, and all after <plaintext> as it stands.
//
// On the line, blocks (and inline elements a style makes blocks) part words; the lines of a <br>
// or a <pre> are parted by " / "; ordered list items start with their number ("1.", "b.",
// "iv.", as start, reversed, value and type ask) and other items with a bullet ("• "); <sup> and
// <sub> are written as x², x^n, H_2O, 10^(-3) (superscripts.h); underlined white space is a blank
// of one '_' per space, and a run of two or more no-break spaces within a block is kept as it
// is, a blank too; text-transform changes the case of ASCII letters. Other runs of white space
// become one space, none at either end; where a block starts or ends, lines are not parted (a
// <br> at the end of a paragraph adds nothing).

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

// Runs of white space (no-break spaces included) made one space, none at either end: plain text
// on one line.
std::string one_line(std::string_view text);

// The text the converter has read, made one line by the rules above: in it a line feed ends a
// line, a form feed is the edge of a block, and a run of no-break spaces is a blank.
std::string html_line(std::string_view text);

}  // namespace quiz::formats
