/*
 * Holds the shared table of HTML fragments and the one-line text each must give. Each row pairs a
 * name, used in failure traces and matched by its exact text against the gumbo test's list of
 * known differences, with the fragment and its expected line.
 */
#pragma once
// Fragments of HTML and the text a browser shows for each, by HTML's rules: the table of
// html_text_test.cpp, which html_text_gumbo_test.cpp also holds against gumbo's reading.

#include <string>

namespace quiz::formats {

struct HtmlTextRow {
  const char* name;
  std::string html;
  std::string text;
};

// A row's name must not be changed alone, since the gumbo test looks up its known differences by
// name. Blocks part words with a space and a <br> gives " / ". Legacy names take the longest known
// prefix without ';', so "&notit;" gives "¬it;". Zero, surrogates and numbers past U+10FFFF give
// U+FFFD. A single no-break space becomes a space, but a run of them is kept, and a trailing one
// is dropped.
inline const HtmlTextRow kHtmlTexts[] = {
    {"inline tags join, blocks part words, breaks part lines",
     "<p>H<sub>2</sub>O</p><p>is<br/>water</p>", "H_2O is / water"},
    {"named references", "<p>3 &times; 4 = ? It&rsquo;s easy</p> &frac12; 20&deg;C",
     "3 × 4 = ? It’s easy ½ 20°C"},
    {"legacy names without their ';'", "&amp &lt &copy 2024 &ampx &notit; &notin;",
     "& < © 2024 &x ¬it; ∉"},
    {"names that need their ';' without it, and unknown names", "&rsquo &bogus; R&D &;",
     "&rsquo &bogus; R&D &;"},
    {"a name for two characters", "&NotEqualTilde;", "\u2242\u0338"},
    {"numbered references", "&#20013;&#x6587;&#X41&#65", "中文AA"},
    {"numbers that are no character", "&#0;|&#xD800;|&#x110000;|&#99999999999;",
     "\uFFFD|\uFFFD|\uFFFD|\uFFFD"},
    {"a number past 2^32 is past Unicode", "&#x100000041;&#4294967361;", "\uFFFD\uFFFD"},
    {"0x80 to 0x9F as windows-1252", "&#128;&#x9F;&#x81;", "€Ÿ\u0081"},
    {"'&#' without digits is text", "&#; &#x; &#xg;", "&#; &#x; &#xg;"},
    {"a control character is kept",
     "a\x01"
     "b",
     "a\x01"
     "b"},
    {"a no-break space is a space, a run of them is kept", "a&nbsp;&nbsp;b&#160;c\u00A0 ",
     "a\u00A0\u00A0b c"},
    {"a '<' that starts no tag is text", "Is 3 < 5 and 7 > 6? 3 <5, 1<=2, a <> b",
     "Is 3 < 5 and 7 > 6? 3 <5, 1<=2, a <> b"},
    {"a comment ends at the first -->", "a<!-- b > c -->d", "ad"},
    {"comments HTML ends early or late", "a<!-->b<!--->c<!-- x --!>d<!-- <!-- -->e", "abcde"},
    {"a comment never closed hides the rest", "a<!-- b", "a"},
    {"what HTML reads as comments", "a<!DOCTYPE html>b<?php x ?>c</ 5>d</>e<![CDATA[x]]>f",
     "abcdef"},
    {"a tag the text ends in is no text", "text <b class='x", "text"},
    {"'>' in a quoted attribute", "<span title=\"a > b\">x</span><a href='>'>y</a>", "xy"},
    {"upper-case tags", "<P>x</P><BR>y<SCRIPT>z</SCRIPT >w", "x yw"},
    {"tags closed out of order keep the text in order", "<a><i><span><span><span><p>x</a><p>y",
     "x y"},
    {"script and style are not shown",
     "a<script>if (x < 1) y = '</p>';</script>b<style>p > b "
     "{}</style>c",
     "abc"},
    {"a </script> inside a script's string ends it", "a<script>s = \"</script>\";</script>b",
     "a\";b"},
    {"a script hides </script> inside <!-- <script>",
     "a<script><!--<script>x</script>y--></script>b", "ab"},
    {"noscript is not shown, as by a browser that runs scripts", "a<noscript>b</noscript>c", "ac"},
    {"noscript before any text is not shown either", "<noscript>b</noscript>c", "c"},
    {"textarea is shown with its references, title is not",
     "<textarea>&lt;b&gt;</textarea><title>t</title>", "<b>"},
    {"xmp and plaintext show their text as it stands", "<xmp>&lt;<b></xmp><plaintext><i>&amp;",
     "&lt;<b> <i>&amp;"},
};

}  // namespace quiz::formats
