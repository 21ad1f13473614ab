#include "question_formats/moodle/html_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "question_formats/moodle/html_entities.h"
#include "support/gb18030.h"

namespace quiz::formats {
namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kNoBreakSpace = 0xA0;

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) {
  return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// HTML's white space; a carriage return is a line feed once HTML has read it.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
char lowered(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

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

struct Element {
  std::string_view name{};
  bool block{};  // starts and ends a line, parting the words around it
  bool media{};  // shows a picture, sound or video, which a question file cannot hold
  Content content{Content::markup};
};

// The elements whose tags do more than mark up inline text, sorted by name. <math> and <svg> are
// media as a formula or a drawing is no text: their words in a line would not say what they show.
constexpr Element kElements[] = {
    {"address", true},
    {"article", true},
    {"aside", true},
    {"audio", false, true},
    {"blockquote", true},
    {"br", true},
    {"caption", true},
    {"center", true},
    {"dd", true},
    {"details", true},
    {"dialog", true},
    {"dir", true},
    {"div", true},
    {"dl", true},
    {"dt", true},
    {"embed", false, true},
    {"fieldset", true},
    {"figcaption", true},
    {"figure", true},
    {"footer", true},
    {"form", true},
    {"h1", true},
    {"h2", true},
    {"h3", true},
    {"h4", true},
    {"h5", true},
    {"h6", true},
    {"header", true},
    {"hgroup", true},
    {"hr", true},
    {"iframe", false, true, Content::hidden_raw_text},
    {"image", false, true},  // HTML reads it as <img>
    {"img", false, true},
    {"legend", true},
    {"li", true},
    {"listing", true},
    {"main", true},
    {"math", false, true},
    {"menu", true},
    {"nav", true},
    {"noembed", false, false, Content::hidden_raw_text},
    {"noframes", false, false, Content::hidden_raw_text},
    {"noscript", false, false,
     Content::hidden_raw_text},  // as a browser that runs scripts reads it
    {"object", false, true},
    {"ol", true},
    {"p", true},
    {"picture", false, true},
    {"plaintext", true, false, Content::plain_text},
    {"pre", true},
    {"script", false, false, Content::script},
    {"section", true},
    {"style", false, false, Content::hidden_raw_text},
    {"summary", true},
    {"svg", false, true},
    {"table", true},
    {"tbody", true},
    {"td", true},
    {"textarea", false, false, Content::escapable_text},
    {"tfoot", true},
    {"th", true},
    {"thead", true},
    {"title", false, false, Content::hidden_escapable},
    {"tr", true},
    {"ul", true},
    {"video", false, true},
    {"xmp", true, false, Content::raw_text},
};
constexpr std::size_t kLongestElementName = 10;

const Element* element_named(std::string_view name) {
  const auto found = std::lower_bound(
      std::begin(kElements), std::end(kElements), name,
      [](const Element& element, std::string_view key) { return element.name < key; });
  return found != std::end(kElements) && found->name == name ? found : nullptr;
}

// What HTML reads a numbered reference to 0x80-0x9F as: the windows-1252 character of that byte,
// or the number itself where windows-1252 has none (0).
constexpr std::array<char32_t, 32> kWindows1252{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The character a numbered reference stands for, as HTML replaces those that are none.
char32_t numbered_character(std::uint32_t number) {
  if (number == 0 || number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF)) {
    return kReplacement;
  }
  if (number >= 0x80 && number <= 0x9F && kWindows1252[number - 0x80] != 0) {
    return kWindows1252[number - 0x80];
  }
  return number;
}

// A no-break space is shown as a space, and becomes one here, so that it joins the spaces around
// it as every other space does.
void put(std::string& text, char32_t c) {
  if (c == kNoBreakSpace) c = ' ';
  char utf8[4];
  text.append(utf8, gb18030::put_utf8(c, utf8));
}

// The longest name of the table that `rest` starts with, as HTML takes it: "&notin;" is ∉, and
// "&notit;" is ¬ followed by "it;".
const NamedCharacter* longest_name(std::string_view rest) {
  std::size_t length = 0;
  while (length < rest.size() && length < kLongestCharacterName &&
         (is_alpha(rest[length]) || is_digit(rest[length]))) {
    ++length;
  }
  if (length < rest.size() && rest[length] == ';') ++length;
  for (; length > 0; --length) {
    const std::string_view name = rest.substr(0, length);
    const auto found = std::lower_bound(
        std::begin(kNamedCharacters), std::end(kNamedCharacters), name,
        [](const NamedCharacter& named, std::string_view key) { return named.name < key; });
    if (found != std::end(kNamedCharacters) && found->name == name) return found;
  }
  return nullptr;
}

// Decodes the reference that `rest` starts with ('&' first) into `text`, and returns how much of
// `rest` it took. An '&' that starts no reference is text.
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
    return 1 + named->name.size();
  }
  text += '&';
  return 1;
}

// True when `html` at `at` is "</" and `name` (in any letter case) and then what ends a tag's
// name: the end tag that closes an element of raw text.
bool is_end_tag_of(std::string_view html, std::size_t at, std::string_view name) {
  if (html.substr(at, 2) != "</" || at + 2 + name.size() >= html.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (lowered(html[at + 2 + i]) != name[i]) return false;
  }
  const char after = html[at + 2 + name.size()];
  return is_space(after) || after == '/' || after == '>';
}

// Where the text of a <script> that starts at `from` ends: at the "</script" that closes it, or
// at the end. Inside "<!--" a "<script" hides the next "</script>" as HTML reads it, up to "-->".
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
    for (std::size_t i = name_from; i < name_end && name.size() < 7; ++i) name += lowered(html[i]);
    const bool starts_double = state == State::escaped && !closing && name_end > name_from;
    const bool ends_double = state == State::double_escaped && closing;
    if ((starts_double || ends_double) && ends_name) {
      if (name == "script") state = starts_double ? State::double_escaped : State::escaped;
      at = name_end + 1;
    } else {
      at = starts_double || ends_double ? name_end : at + 1;
    }
  }
  return html.size();
}

// Where the raw text of the element `name` that starts at `from` ends: at its end tag, or at the
// end.
std::size_t raw_text_end(std::string_view html, std::size_t from, std::string_view name) {
  for (std::size_t at = html.find("</", from); at != npos; at = html.find("</", at + 1)) {
    if (is_end_tag_of(html, at, name)) return at;
  }
  return html.size();
}

struct Tag {
  std::string name{};  // in lower case, cut after the longest name of kElements
  std::size_t end{};   // just past its '>', or npos when the text ends inside it
};

// Reads the tag whose name starts at `from`: its name, then its attributes as HTML reads them, so
// that a '>' in a quoted value does not end it.
Tag read_tag(std::string_view html, std::size_t from) {
  Tag tag;
  std::size_t at = from;
  for (; at < html.size() && !is_space(html[at]) && html[at] != '/' && html[at] != '>'; ++at) {
    if (tag.name.size() <= kLongestElementName) tag.name += lowered(html[at]);
  }
  enum class State { between, name, after_name, before_value, quoted, unquoted };
  State state = State::between;
  char quote = 0;
  for (; at < html.size(); ++at) {
    const char c = html[at];
    if (c == '>' && state != State::quoted) {
      tag.end = at + 1;
      return tag;
    }
    switch (state) {
      case State::between:
        if (!is_space(c) && c != '/') state = State::name;
        break;
      case State::name:
        if (c == '=') state = State::before_value;
        if (c == '/') state = State::between;
        if (is_space(c)) state = State::after_name;
        break;
      case State::after_name:
        if (c == '=') state = State::before_value;
        if (c == '/') state = State::between;
        if (c != '=' && c != '/' && !is_space(c)) state = State::name;
        break;
      case State::before_value:
        if (c == '"' || c == '\'') {
          quote = c;
          state = State::quoted;
        } else if (!is_space(c)) {
          state = State::unquoted;
        }
        break;
      case State::quoted:
        if (c == quote) state = State::between;
        break;
      case State::unquoted:
        if (is_space(c)) state = State::between;
        break;
    }
  }
  tag.end = npos;
  return tag;
}

// Reads a fragment of HTML as HTML's tokenizer does, keeping the text a browser shows.
class HtmlReader final {
 public:
  // A carriage return, alone or before a line feed, is a line feed to HTML.
  explicit HtmlReader(std::string_view html) : html_(html) {
    if (html.find('\r') == npos) return;
    for (std::size_t at = 0; at < html.size(); ++at) {
      if (html[at] != '\r') {
        lines_ += html[at];
      } else if (html.substr(at + 1, 1) != "\n") {
        lines_ += '\n';
      }
    }
    html_ = lines_;
  }
  HtmlReader(const HtmlReader&) = delete;
  HtmlReader& operator=(const HtmlReader&) = delete;

  HtmlText read() {
    while (at_ < html_.size()) {
      const std::size_t next = html_.find_first_of(std::string_view("<&\0", 3), at_);
      text_.append(html_.substr(at_, next - at_));
      if (next == npos) break;
      at_ = next;
      if (html_[at_] == '&') {
        at_ += put_reference(html_.substr(at_), text_);
      } else if (html_[at_] == '\0') {
        ++at_;  // a browser drops it from the text
      } else {
        read_markup();
      }
    }
    return {one_line(text_), shows_media_};
  }

 private:
  // What follows a '<': a tag, an end tag, a comment, or the '<' as text.
  void read_markup() {
    const std::string_view rest = html_.substr(at_);
    if (rest.size() > 1 && is_alpha(rest[1])) return read_start_tag(at_ + 1);
    if (rest.starts_with("</") && rest.size() > 2) {
      if (is_alpha(rest[2])) return read_end_tag(at_ + 2);
      at_ = rest[2] == '>' ? at_ + 3 : past('>', at_ + 2);
    } else if (rest.starts_with("<!--")) {
      at_ = comment_end(at_ + 4);
    } else if (rest.starts_with("<!") || rest.starts_with("<?")) {
      at_ = past('>', at_ + 1);  // a document type, or what HTML reads as a comment
    } else {
      text_ += '<';  // what follows is text too: a space, a digit, the end
      ++at_;
    }
  }

  void read_start_tag(std::size_t from) {
    const Tag tag = read_tag(html_, from);
    if (tag.end == npos) {
      at_ = html_.size();  // a tag the text ends in is no tag, and no text
      return;
    }
    at_ = tag.end;
    const Element* element = element_named(tag.name);
    if (!element) return;
    if (element->block) text_ += ' ';
    shows_media_ = shows_media_ || element->media;
    read_content(*element);
  }

  void read_end_tag(std::size_t from) {
    const Tag tag = read_tag(html_, from);
    at_ = tag.end == npos ? html_.size() : tag.end;
    const Element* element = element_named(tag.name);
    if (tag.end != npos && element && element->block) text_ += ' ';
  }

  // The content of an element that is not markup, up to its end tag.
  void read_content(const Element& element) {
    std::size_t end = at_;
    switch (element.content) {
      case Content::markup:
        return;
      case Content::plain_text:
        add_raw_text(html_.substr(at_));
        at_ = html_.size();
        return;
      case Content::script:
        end = script_end(html_, at_);
        break;
      case Content::hidden_raw_text:
      case Content::hidden_escapable:
        end = raw_text_end(html_, at_, element.name);
        break;
      case Content::raw_text:
        end = raw_text_end(html_, at_, element.name);
        add_raw_text(html_.substr(at_, end - at_));
        break;
      case Content::escapable_text:
        end = raw_text_end(html_, at_, element.name);
        add_textarea_text(html_.substr(at_, end - at_));
        break;
    }
    at_ = end;
    if (end < html_.size()) read_end_tag(end + 2);
  }

  // HTML drops a line feed just after <textarea>, written or referenced, so that its text may
  // start on the next line.
  void add_textarea_text(std::string_view escapable) {
    const std::size_t from = text_.size();
    add_escapable_text(escapable);
    if (text_.size() > from && text_[from] == '\n') text_.erase(from, 1);
  }

  // Text shown as it stands; a zero byte is shown as the replacement character.
  void add_raw_text(std::string_view raw) {
    for (const char c : raw) {
      if (c == '\0') {
        put(text_, kReplacement);
      } else {
        text_ += c;
      }
    }
  }

  void add_escapable_text(std::string_view escapable) {
    for (std::size_t at = 0; at < escapable.size();) {
      const std::size_t next = escapable.find('&', at);
      add_raw_text(escapable.substr(at, next - at));
      if (next == npos) break;
      at = next + put_reference(escapable.substr(next), text_);
    }
  }

  // Where a comment whose text starts at `from` ends, as HTML ends it: at once for "<!-->" and
  // "<!--->", else past the first "-->" or "--!>", or at the end.
  std::size_t comment_end(std::size_t from) const {
    const std::string_view rest = html_.substr(from);
    if (rest.starts_with(">")) return from + 1;
    if (rest.starts_with("->")) return from + 2;
    const std::size_t dashes = rest.find("-->");
    const std::size_t bang = rest.find("--!>");
    if (dashes == npos && bang == npos) return html_.size();
    return from + (dashes < bang ? dashes + 3 : bang + 4);
  }

  std::size_t past(char c, std::size_t from) const {
    const std::size_t found = html_.find(c, from);
    return found == npos ? html_.size() : found + 1;
  }

  std::string lines_{};  // the HTML with its carriage returns made line feeds, when it has any
  std::string_view html_;
  std::size_t at_{};
  std::string text_{};
  bool shows_media_{};
};

}  // namespace

std::string one_line(std::string_view text) {
  std::string line;
  bool space = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool no_break_space =
        text[at] == '\xC2' && at + 1 < text.size() && text[at + 1] == '\xA0';
    if (is_space(text[at]) || no_break_space) {
      if (no_break_space) ++at;
      space = !line.empty();
      continue;
    }
    if (std::exchange(space, false)) line += ' ';
    line += text[at];
  }
  return line;
}

HtmlText read_html(std::string_view html) { return HtmlReader(html).read(); }

std::string text_of_html(std::string_view html) { return read_html(html).text; }

}  // namespace quiz::formats
