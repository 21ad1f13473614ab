#include "tests/question_formats/html_reference.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <memory>
#include <string>

#include "question_formats/moodle/html_text.h"

namespace quiz::testing {
namespace {

bool is_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Elements whose content a browser does not show (as one that runs scripts: <noscript> too).
bool is_hidden(std::string_view name) {
  return is_one_of(name, {"script", "style", "title", "noscript", "noembed", "noframes", "iframe"});
}

// Elements shown as blocks of their own.
bool is_block(std::string_view name) {
  return is_one_of(
      name,
      {"address", "article", "aside", "blockquote", "caption", "center",   "dd",         "details",
       "dialog",  "dir",     "div",   "dl",         "dt",      "fieldset", "figcaption", "figure",
       "footer",  "form",    "h1",    "h2",         "h3",      "h4",       "h5",         "h6",
       "header",  "hgroup",  "hr",    "legend",     "li",      "listing",  "main",       "menu",
       "nav",     "ol",      "p",     "plaintext",  "pre",     "section",  "summary",    "table",
       "tbody",   "td",      "tfoot", "th",         "thead",   "tr",       "ul",         "xmp"});
}

// An element's name in lower case, also of those gumbo does not know (<dialog>).
std::string name_of(const GumboElement& element) {
  if (element.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(element.tag);
  GumboStringPiece original = element.original_tag;
  gumbo_tag_from_original_text(&original);
  std::string name(original.data, original.length);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// Text as the converter keeps it before making it one line: a line feed ends a line (a <br>, or
// a line of <pre>), a form feed is the edge of a block, and the text's own are spaces.
void add_text(const GumboNode& node, std::string& text) {
  switch (node.type) {
    case GUMBO_NODE_TEXT:
    case GUMBO_NODE_WHITESPACE:
    case GUMBO_NODE_CDATA:
      for (const char* c = node.v.text.text; *c != '\0'; ++c) {
        text += *c == '\n' || *c == '\f' ? ' ' : *c;
      }
      return;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE:
      break;
    default:
      return;  // comments, the document
  }
  const GumboElement& element = node.v.element;
  const std::string name = name_of(element);
  if (is_hidden(name)) return;
  if (name == "br") {
    text += '\n';
    return;
  }
  const bool block = is_block(name);
  if (block) text += '\f';
  for (unsigned i = 0; i < element.children.length; ++i) {
    add_text(*static_cast<const GumboNode*>(element.children.data[i]), text);
  }
  if (block) text += '\f';
}

}  // namespace

std::string gumbo_text(std::string_view html) {
  const auto destroy = [](GumboOutput* output) {
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  };
  const std::unique_ptr<GumboOutput, decltype(destroy)> output(
      gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()), destroy);
  std::string text;
  add_text(*output->root, text);
  return formats::html_line(text);
}

}  // namespace quiz::testing
