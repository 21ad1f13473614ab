/*
 * Reads the small pieces of HTML that the text reader needs: character references (numbered and
 * named), where the raw text of <script> and other such elements ends, a tag's name and
 * attributes, and how many items a list has ahead of it. put_reference appends the decoded
 * characters to a string and returns how many bytes it used, and read_tag decodes attribute values
 * through that same path. The functions share no state. Each takes the whole HTML and an offset,
 * and returns npos or html.size() when the text ends first.
 */
#include "question_formats/moodle/html_tokens.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

#include "question_formats/moodle/html_elements.h"
#include "question_formats/moodle/html_entities.h"
#include "support/gb18030.h"

namespace quiz::formats::html_parts {
namespace {

// What HTML reads a numbered reference to 0x80-0x9F as: the windows-1252 character of that byte,
// or the number itself where windows-1252 has none (0).
constexpr std::array<char32_t, 32> kWindows1252{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The character a numbered reference stands for, as HTML replaces those that are none.
char32_t numbered_character(std::uint32_t number) {
  // Zero, UTF-16 surrogates and numbers past Unicode all become the replacement character. For
  // example, "&#xD800;" gives U+FFFD.
  if (number == 0 || number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF)) {
    return kReplacement;
  }
  // The table is indexed from 0x80. So 0x80 gives 0x20AC, while 0x81 has a 0 entry and is returned
  // as itself.
  if (number >= 0x80 && number <= 0x9F && kWindows1252[number - 0x80] != 0) {
    return kWindows1252[number - 0x80];
  }
  return number;
}

// The longest name of the table that `rest` starts with, as HTML takes it: "&notin;" is ∉, and
// "&notit;" is ¬ followed by "it;".
const NamedCharacter* longest_name(std::string_view rest) {
  // Takes the run of letters and digits, no longer than the longest name in the table, with one
  // ';' after it. It then tries shorter and shorter prefixes until one is a name. For "notit;" it
  // tries "notit;", "notit" and "noti" before "not" is found.
  std::size_t length = 0;
  while (length < rest.size() && length < kLongestCharacterName &&
         (is_alpha(rest[length]) || is_digit(rest[length]))) {
    ++length;
  }
  if (length < rest.size() && rest[length] == ';') ++length;
  for (; length > 0; --length) {
    const std::string_view name = rest.substr(0, length);
    // lower_bound needs kNamedCharacters sorted by name.
    const auto found = std::lower_bound(
        std::begin(kNamedCharacters), std::end(kNamedCharacters), name,
        [](const NamedCharacter& named, std::string_view key) { return named.name < key; });
    if (found != std::end(kNamedCharacters) && found->name == name) return found;
  }
  return nullptr;
}

// An attribute's value with its character references decoded.
std::string decoded(std::string_view value) {
  std::string text;
  for (std::size_t at = 0; at < value.size();) {
    const std::size_t next = value.find('&', at);
    text.append(value.substr(at, next - at));
    if (next == npos) break;
    // put_reference always returns at least 1, so the loop moves forward even past a lone '&'.
    at = next + put_reference(value.substr(next), text);
  }
  return text;
}

// True when `html` at `at` is "</" and `name` (in any letter case) and then what ends a tag's
// name: the end tag that closes an element of raw text.
bool is_end_tag_of(std::string_view html, std::size_t at, std::string_view name) {
  // One character must follow the name, so "</script" at the very end of the text is not an end
  // tag. `name` must be lower case, because only the HTML side is lowered.
  if (html.substr(at, 2) != "</" || at + 2 + name.size() >= html.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (lowered(html[at + 2 + i]) != name[i]) return false;
  }
  const char after = html[at + 2 + name.size()];
  return is_space(after) || after == '/' || after == '>';
}

}  // namespace

void put(std::string& text, char32_t c) {
  // UTF-8 needs at most four bytes, and only the count that put_utf8 returns is appended.
  char utf8[4];
  text.append(utf8, gb18030::put_utf8(c, utf8));
}

// `rest` starts with '&'. The return value is the number of its bytes used, and it is 1 when
// nothing is decoded (the '&' is then kept as text). For example, "&#x;" has no digits, so it
// yields '&' and 'x;' is read later as plain text.
std::size_t put_reference(std::string_view rest, std::string& text) {
  if (rest.size() > 1 && rest[1] == '#') {
    const bool hex = rest.size() > 2 && (rest[2] == 'x' || rest[2] == 'X');
    const std::uint32_t base = hex ? 16 : 10;
    std::size_t at = hex ? 3 : 2;
    const std::size_t digits_from = at;
    std::uint32_t number = 0;
    for (; at < rest.size() && (hex ? is_hex_digit(rest[at]) : is_digit(rest[at])); ++at) {
      const char c = lowered(rest[at]);
      const auto digit = static_cast<std::uint32_t>(is_digit(c) ? c - '0' : c - 'a' + 10);
      // The clamp keeps a long run of digits from overflowing 32 bits. Since 0x110000 is past
      // Unicode, "&#99999999999;" ends up as U+FFFD.
      number = std::min<std::uint32_t>(number * base + digit, 0x110000);
    }
    if (at > digits_from) {
      if (at < rest.size() && rest[at] == ';') ++at;
      put(text, numbered_character(number));
      return at;
    }
  } else if (const NamedCharacter* named = longest_name(rest.substr(1))) {
    put(text, named->first);
    if (named->second != 0) put(text, named->second);
    // The count is the '&' plus the table's name, and it includes the ';' only when the matched
    // name has one.
    return 1 + named->name.size();
  }
  text += '&';
  return 1;
}

// In data, the first "</script" ends the script, and "<!--" starts the escaped state. In the
// escaped state, "-->" returns to data and "</script" still ends the script. A "<script" tag
// inside the escaped state enters the double-escaped state, where "</script" only returns to
// escaped.
std::size_t script_end(std::string_view html, std::size_t from) {
  enum class State { data, escaped, double_escaped };
  State state = State::data;
  int dashes = 0;  // '-' just before, up to two, for "-->"
  for (std::size_t at = from; at < html.size();) {
    const char c = html[at];
    if (state == State::data) {
      if (is_end_tag_of(html, at, "script")) return at;
      if (html.substr(at, 4) == "<!--") {
        state = State::escaped;
        // Counting the comment opener's dashes as already seen lets "<!-->" return to data at
        // once.
        dashes = 2;
        at += 4;
      } else {
        ++at;
      }
      continue;
    }
    if (c == '-') {
      dashes = std::min(dashes + 1, 2);
      ++at;
      continue;
    }
    if (c == '>' && dashes == 2) state = State::data;
    dashes = 0;
    if (c != '<') {
      ++at;
      continue;
    }
    if (state == State::escaped && is_end_tag_of(html, at, "script")) return at;
    // "<script" followed by what ends a name enters the double escape; "</script" so followed
    // leaves it. Either way the name and that character are passed over.
    const bool closing = html.substr(at + 1, 1) == "/";
    std::size_t name_end = at + (closing ? 2 : 1);
    while (name_end < html.size() && is_alpha(html[name_end])) ++name_end;
    const std::size_t name_from = at + (closing ? 2 : 1);
    const bool ends_name =
        name_end < html.size() &&
        (is_space(html[name_end]) || html[name_end] == '/' || html[name_end] == '>');
    std::string name;
    // Seven letters are enough to tell "script" from a longer name such as "scripts", and the
    // limit keeps `name` short.
    for (std::size_t i = name_from; i < name_end && name.size() < 7; ++i) name += lowered(html[i]);
    const bool starts_double = state == State::escaped && !closing && name_end > name_from;
    const bool ends_double = state == State::double_escaped && closing;
    if ((starts_double || ends_double) && ends_name) {
      if (name == "script") state = starts_double ? State::double_escaped : State::escaped;
      // This passes over the character that ended the name as well.
      at = name_end + 1;
    } else {
      at = starts_double || ends_double ? name_end : at + 1;
    }
  }
  return html.size();
}

std::size_t raw_text_end(std::string_view html, std::size_t from, std::string_view name) {
  // Returns the first end tag of `name` in any letter case, or the end of the text when there is
  // none.
  for (std::size_t at = html.find("</", from); at != npos; at = html.find("</", at + 1)) {
    if (is_end_tag_of(html, at, name)) return at;
  }
  return html.size();
}

// `from` is just past "<" or "</". The name is lowered, and at most kLongestElementName + 1 of its
// characters are kept.
Tag read_tag(std::string_view html, std::size_t from) {
  Tag tag;
  std::size_t at = from;
  for (; at < html.size() && !is_space(html[at]) && html[at] != '/' && html[at] != '>'; ++at) {
    if (tag.name.size() <= kLongestElementName) tag.name += lowered(html[at]);
  }
  enum class State { between, name, after_name, before_value, quoted, unquoted };
  State state = State::between;
  char quote = 0;
  Attribute attribute;
  // Stores the pending attribute, with its references decoded, only when a name is being read or a
  // value has begun. It then starts an empty attribute.
  const auto keep = [&] {
    if (state != State::between && state != State::before_value) {
      attribute.value = decoded(attribute.value);
      tag.keep(std::move(attribute));
    }
    attribute = {};
  };
  for (; at < html.size(); ++at) {
    const char c = html[at];
    // '>' ends the tag everywhere except inside quotes, so in `<a b=c>` the value of b is "c".
    if (c == '>' && state != State::quoted) {
      keep();
      tag.end = at + 1;
      return tag;
    }
    switch (state) {
      case State::between:
        if (!is_space(c) && c != '/') {
          state = State::name;
          attribute.name += lowered(c);
        }
        break;
      case State::name:
        if (c == '=') state = State::before_value;
        if (c == '/') {
          keep();
          state = State::between;
        }
        if (is_space(c)) state = State::after_name;
        if (c != '=' && c != '/' && !is_space(c)) attribute.name += lowered(c);
        break;
      case State::after_name:
        if (c == '=') state = State::before_value;
        if (c == '/' || (c != '=' && !is_space(c))) {
          keep();
          state = State::between;
          // A character that starts another attribute after a bare name is read again in the
          // between state.
          --at;  // read again as the start of the next attribute
        }
        break;
      case State::before_value:
        if (c == '"' || c == '\'') {
          quote = c;
          state = State::quoted;
        } else if (!is_space(c)) {
          state = State::unquoted;
          attribute.value += c;
        }
        break;
      case State::quoted:
        if (c == quote) {
          keep();
          state = State::between;
        } else {
          attribute.value += c;
        }
        break;
      case State::unquoted:
        if (is_space(c)) {
          keep();
          state = State::between;
        } else {
          attribute.value += c;
        }
        break;
    }
  }
  // npos tells the caller there was no '>', so what followed '<' is neither a tag nor text.
  tag.end = npos;
  return tag;
}

// Counts the <li> start tags at the list's own depth until the list's end tag, looking at no more
// than 256 tags. For example, "<li>a<ol><li>b</ol><li>c</ol>" counts 2.
long long items_of_list(std::string_view html, std::size_t from) {
  constexpr int kMostTagsCounted = 256;
  long long items = 0;
  int depth = 0;
  std::size_t at = html.find('<', from);
  for (int tags = 0; at != npos && tags < kMostTagsCounted; at = html.find('<', at + 1), ++tags) {
    const bool closing = html.substr(at + 1, 1) == "/";
    std::string name;
    for (std::size_t i = at + (closing ? 2 : 1); i < html.size() && is_alpha(html[i]); ++i) {
      // Five letters are enough to tell "li", "ol", "ul", "menu" and "dir" from longer names such
      // as "link".
      if (name.size() > 4) break;
      name += lowered(html[i]);
    }
    const bool is_list = name == "ol" || name == "ul" || name == "menu" || name == "dir";
    // The post-decrement makes this true only for an end tag at depth 0, which is the end of the
    // counted list itself.
    if (is_list && closing && depth-- == 0) break;
    if (is_list && !closing) ++depth;
    if (name == "li" && !closing && depth == 0) ++items;
  }
  return items;
}

}  // namespace quiz::formats::html_parts
