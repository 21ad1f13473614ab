#pragma once
// The elements of HTML whose tags change the text a browser shows, for html_text: whether each
// parts words as a block, shows media, holds content of its own kind, or has a role in the line.

#include <cstddef>
#include <string_view>

namespace quiz::formats::html_parts {

// What a browser does with the content of an element.
enum class Content {
  markup,
  script,            // hidden, up to its end tag as HTML finds it past "<!--" escapes
  hidden_raw_text,   // hidden, up to its end tag, no tags or references inside
  raw_text,          // shown as it stands, up to its end tag
  hidden_escapable,  // hidden, up to its end tag, references decoded
  escapable_text,    // shown, up to its end tag, references decoded
  plain_text,        // everything after it is shown as it stands
};

// What an element does to the text in it, besides parting words as a block.
enum class Role {
  none,
  void_element,    // has no content and no end tag (<br>, <img>, <input>)
  formatting,      // an end tag closes it across blocks, as HTML's adoption agency does
  hides_content,   // its content is never shown: not laid out, or the fallback of a drawing
  details,         // shows its first <summary> alone unless it is open
  dialog,          // shown only when open
  select,          // shows its options and nothing else of its content
  option,          // an option of a <select>, a line of its own
  ordered_list,    // numbers its items
  unordered_list,  // marks its items with a bullet
  list_item,       // an item of a list, after its number or bullet
  preformatted,    // keeps its line breaks
  superscript,     // raised text
  subscript,       // lowered text
  underline,       // underlined: a blank when it holds white space alone
  paragraph,       // ended by the start of a block, as HTML ends an open <p>
  line_break,      // ends a line
};

struct Element {
  std::string_view name{};
  bool block{};  // starts and ends a line, parting the words around it
  bool media{};  // shows a picture, sound or video, which a question file cannot hold
  Content content{Content::markup};
  Role role{Role::none};
};

// The longest name of an element the table holds: a tag's name is read no further.
constexpr std::size_t kLongestElementName = 10;

// The element named `name` (in lower case), or nothing for one that marks up inline text alone.
const Element* element_named(std::string_view name);

}  // namespace quiz::formats::html_parts
