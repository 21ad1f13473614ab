#pragma once
// HTML's tokens as html_text reads them: character references, tags with the attributes that
// change what an element shows, and the ends of elements whose content is raw text.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quiz::formats::html_parts {

constexpr std::size_t npos = std::string_view::npos;
// What HTML puts for a character that a reference cannot stand for.
constexpr char32_t kReplacement = 0xFFFD;

inline bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_hex_digit(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// HTML's white space; a carriage return is a line feed once HTML has read it.
inline bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
inline char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Puts the UTF-8 of `c` at the end of `text`.
void put(std::string& text, char32_t c);

// Decodes the reference that `rest` starts with ('&' first) into `text`, and returns how much of
// `rest` it took. An '&' that starts no reference is text.
std::size_t put_reference(std::string_view rest, std::string& text);

// Where the text of a <script> that starts at `from` ends: at the "</script" that closes it, or
// at the end. Inside "<!--" a "<script" hides the next "</script>" as HTML reads it, up to "-->".
std::size_t script_end(std::string_view html, std::size_t from);

// Where the raw text of the element `name` that starts at `from` ends: at its end tag, or at the
// end.
std::size_t raw_text_end(std::string_view html, std::size_t from, std::string_view name);

// The attributes that change what an element shows; HTML keeps the first of a name written twice.
struct Attribute {
  std::string name{};  // in lower case
  std::string value{};
};
constexpr std::string_view kAttributesRead[] = {"hidden", "open", "reversed", "start",
                                                "style",  "type", "value"};

struct Tag {
  std::string name{};  // in lower case, cut after the longest name of kElements
  std::size_t end{};   // just past its '>', or npos when the text ends inside it
  std::vector<Attribute> attributes{};

  const std::string* attribute(std::string_view wanted) const {
    for (const Attribute& attribute : attributes) {
      if (attribute.name == wanted) return &attribute.value;
    }
    return nullptr;
  }
  // Keeps an attribute that kAttributesRead names, unless one of its name came before.
  void keep(Attribute&& attribute) {
    const bool read = std::find(std::begin(kAttributesRead), std::end(kAttributesRead),
                                attribute.name) != std::end(kAttributesRead);
    if (read && !this->attribute(attribute.name)) attributes.push_back(std::move(attribute));
  }
};

// Reads the tag whose name starts at `from`: its name, then its attributes as HTML reads them, so
// that a '>' in a quoted value does not end it.
Tag read_tag(std::string_view html, std::size_t from);

// How many items a list that starts at `from` holds, for a reversed list that counts down to 1:
// the <li> tags before its </ol>, those of lists inside it aside. Only its first 256 tags are
// looked at, a hundred items or so, more than a question's list has: a page of reversed lists
// (70,000 in 1 MiB) is then read in half a second, where 1,000 tags took three.
long long items_of_list(std::string_view html, std::size_t from);

}  // namespace quiz::formats::html_parts
