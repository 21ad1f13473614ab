#include "question_formats/moodle/html_text.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "question_formats/moodle/html_elements.h"
#include "question_formats/moodle/html_styles.h"
#include "question_formats/moodle/html_tokens.h"
#include "question_formats/moodle/list_markers.h"
#include "question_formats/moodle/superscripts.h"

namespace quiz::formats {
namespace {

using namespace html_parts;

// What an open element gives the text inside it.
struct Shown {
  bool none{};       // not laid out: nothing inside shows, whatever its style
  bool invisible{};  // visibility: hidden, which an element inside may undo
  bool outside_option{};
  bool preformatted{};
  TextTransform transform{TextTransform::none};

  bool shows_text() const { return !none && !invisible && !outside_option; }
};

struct OpenElement {
  std::string name{};
  const Element* element{};  // nullptr for the elements that kElements leaves out
  Role role{Role::none};
  bool block{};
  bool underline{};
  Shown own{};              // as the element itself is shown
  Shown content{};          // what it gives its content
  std::size_t text_from{};  // where its text starts
  // A list's numbering and the number of its next item.
  ListNumbering numbering{ListNumbering::bullet};
  long long next_number{1};
  long long step{1};
  bool summary_shown{};  // a closed <details> has shown its first <summary>
};

// Chromium builds its tree of elements no deeper than this; deeper elements stand beside the
// last, which bounds the work of each end tag here.
constexpr std::size_t kDeepestElement = 512;

bool is_one_of(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The elements HTML calls special: an end tag of an element neither special nor formatting does
// not close them.
bool is_special(std::string_view name, const Element* element) {
  return element && element->role != Role::formatting && element->role != Role::underline &&
         element->role != Role::option && name != "optgroup" &&
         (element->block || element->content != Content::markup ||
          is_one_of(name, {"select", "template", "object", "button", "applet", "marquee"}));
}
bool is_special(const OpenElement& open) { return is_special(open.name, open.element); }

// Whether the end tag of `name` closes it across special elements that are open inside it.
bool closes_across_blocks(std::string_view name, const Element* element) {
  return is_special(name, element) ||
         (element && (element->role == Role::formatting || element->role == Role::underline));
}

bool is_no_break_space(std::string_view text, std::size_t at) {
  return text.compare(at, 2, "\xC2\xA0") == 0;
}

// In the text read so far, a line feed ends a line (<br>, or a line of <pre>) and a form feed is
// the edge of a block; text keeps neither of its own.
constexpr char kLineBreak = '\n';
constexpr char kBlockEdge = '\f';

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
      add_text(html_.substr(at_, next - at_));
      if (next == npos) break;
      at_ = next;
      if (html_[at_] == '&') {
        std::string character;
        at_ += put_reference(html_.substr(at_), character);
        add_text(character);
      } else if (html_[at_] == '\0') {
        ++at_;  // a browser drops it from the text
      } else {
        read_markup();
      }
    }
    while (!open_.empty()) close_top();
    return {html_line(text_), shows_media_};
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
      add_text("<");  // what follows is text too: a space, a digit, the end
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
    if (element) shows_media_ = shows_media_ || element->media;
    if (is_table_part(tag.name) && !is_open("table")) return;  // HTML drops it
    if (is_one_of(tag.name, {"select", "input", "textarea"}) && is_open("select")) {
      close_open("select", {});
      if (tag.name == "select") return;  // a <select> in a <select> only closes it
    }
    close_implied_by(tag.name, element);
    if (element && element->role == Role::line_break) return break_line();
    OpenElement open = opened(tag, element);
    if (open.block && open.own.shows_text()) text_ += kBlockEdge;
    if (open.role == Role::list_item && open.own.shows_text()) put_item_marker(tag);
    if (open.role == Role::preformatted && html_.substr(at_, 1) == "\n") ++at_;  // as HTML does
    if (open.role == Role::void_element) {
      if (open.block && open.own.shows_text()) text_ += kBlockEdge;
      return;
    }
    if (open_.size() < kDeepestElement) open_.push_back(std::move(open));
    if (element) read_content(*element);
  }

  // The element a start tag opens, with what it shows of itself and of its content.
  OpenElement opened(const Tag& tag, const Element* element) {
    OpenElement open{tag.name, element, element ? element->role : Role::none,
                     element && element->block};
    open.own = open_.empty() ? Shown{} : shown_inside(open_.back(), tag.name);
    apply_style(tag, open);
    open.content = open.own;
    give_content(tag, open);
    open.text_from = text_.size();
    return open;
  }

  // What the element's style, its hidden attribute and, for a <dialog>, its being closed change.
  static void apply_style(const Tag& tag, OpenElement& open) {
    const InlineStyle style = read_inline_style(value_of(tag, "style"));
    std::optional<Display> display = style.display;
    const bool closed_dialog = open.role == Role::dialog && !tag.attribute("open");
    if (!display && (tag.attribute("hidden") || closed_dialog)) display = Display::none;
    if (display == Display::none) open.own.none = true;
    if (display && display != Display::none) open.block = display == Display::block;
    if (style.visibility) open.own.invisible = style.visibility == Visibility::hidden;
    if (style.text_transform) open.own.transform = *style.text_transform;
    open.underline = open.role == Role::underline || style.underline;
  }

  // What the element's role changes in what it shows of its content.
  void give_content(const Tag& tag, OpenElement& open) const {
    switch (open.role) {
      case Role::hides_content:
        open.content.none = true;
        break;
      case Role::details:
        open.content.none = open.content.none || !tag.attribute("open");
        break;
      case Role::select:
        open.content.outside_option = true;
        break;
      case Role::option:
        open.own.outside_option = false;
        open.content.outside_option = false;
        break;
      case Role::preformatted:
        open.content.preformatted = true;
        break;
      case Role::ordered_list:
        open.numbering = numbering_of_type(value_of(tag, "type"));
        start_numbers(tag, open);
        break;
      default:
        break;
    }
  }

  // What `parent` gives an element named `name` that opens in it: a closed <details> shows its
  // first <summary> as it shows itself.
  static Shown shown_inside(OpenElement& parent, std::string_view name) {
    if (parent.role == Role::details && name == "summary" && !parent.summary_shown) {
      parent.summary_shown = true;
      return parent.own;
    }
    return parent.content;
  }

  static std::string_view value_of(const Tag& tag, std::string_view name) {
    const std::string* value = tag.attribute(name);
    return value ? std::string_view(*value) : std::string_view{};
  }

  // An ordered list counts from its start, or down from its number of items when reversed.
  void start_numbers(const Tag& tag, OpenElement& list) const {
    const bool reversed = tag.attribute("reversed") != nullptr;
    list.step = reversed ? -1 : 1;
    list.next_number = reversed ? items_of_list(html_, at_) : 1;
    if (const auto start = integer_of(value_of(tag, "start"))) list.next_number = *start;
  }

  // An attribute's whole number as HTML reads it: white space, a sign, digits, and anything after.
  static std::optional<long long> integer_of(std::string_view value) {
    std::size_t at = 0;
    while (at < value.size() && is_space(value[at])) ++at;
    const bool negative = at < value.size() && value[at] == '-';
    if (at < value.size() && (value[at] == '-' || value[at] == '+')) ++at;
    if (at == value.size() || !is_digit(value[at])) return std::nullopt;
    constexpr long long kLargest = 2147483647;  // HTML's numbers are 32-bit
    long long number = 0;
    for (; at < value.size() && is_digit(value[at]); ++at) {
      number = std::min(number * 10 + (value[at] - '0'), kLargest);
    }
    return negative ? -number : number;
  }

  // Puts the number or bullet of a list item: of the list nearest around it, or a bullet.
  void put_item_marker(const Tag& tag) {
    OpenElement* list = nullptr;
    for (auto open = open_.rbegin(); open != open_.rend() && !list; ++open) {
      if (open->role == Role::ordered_list || open->role == Role::unordered_list) list = &*open;
    }
    if (!list || list->role == Role::unordered_list) {
      text_ += list_marker(ListNumbering::bullet, 0) + ' ';
      return;
    }
    if (const auto value = integer_of(value_of(tag, "value"))) list->next_number = *value;
    text_ += list_marker(list->numbering, list->next_number) + ' ';
    list->next_number += list->step;
  }

  // The elements that a start tag closes, as HTML's tree builder does: a block closes an open
  // <p>, an item the item before it, an option the option before it.
  void close_implied_by(std::string_view name, const Element* element) {
    if (!element) return;
    const bool closes_paragraph = element->block && element->role != Role::line_break &&
                                  element->role != Role::option && name != "optgroup";
    if (closes_paragraph) close_open("p", {"button", "table", "td", "th"});
    if (element->role == Role::list_item) {
      close_open("li", {"ol", "ul", "menu", "dir", "table", "td", "th", "button"});
    }
    if (name == "option" || name == "optgroup") close_if_top("option");
    if (name == "optgroup") close_if_top("optgroup");
  }

  // Closes the nearest open element `name` and all inside it, unless one of `scope` stands
  // between.
  void close_open(std::string_view name, std::initializer_list<std::string_view> scope) {
    for (std::size_t depth = open_.size(); depth > 0; --depth) {
      const std::string& open = open_[depth - 1].name;
      if (open == name) return close_to(depth - 1);
      if (is_one_of(open, scope)) return;
    }
  }

  bool is_open(std::string_view name) const {
    return std::any_of(open_.begin(), open_.end(),
                       [name](const OpenElement& open) { return open.name == name; });
  }

  static bool is_table_part(std::string_view name) {
    return is_one_of(name,
                     {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"});
  }

  void close_if_top(std::string_view name) {
    if (!open_.empty() && open_.back().name == name) close_top();
  }

  void read_end_tag(std::size_t from) {
    const Tag tag = read_tag(html_, from);
    at_ = tag.end == npos ? html_.size() : tag.end;
    if (tag.end == npos) return;
    const Element* element = element_named(tag.name);
    if (element && element->role == Role::line_break) return break_line();  // </br> is <br>
    for (std::size_t depth = open_.size(); depth > 0; --depth) {
      OpenElement& open = open_[depth - 1];
      if (open.name == tag.name) {
        if (open.role == Role::formatting || open.role == Role::underline) {
          return close_one(depth - 1);
        }
        return close_to(depth - 1);
      }
      if (open.name == "template") break;  // what is outside a template is closed outside it
      if (is_special(open) && !closes_across_blocks(tag.name, element)) break;
    }
    // An end tag with no element to close is dropped, but for </p>, which HTML reads as an empty
    // paragraph.
    if (element && element->role == Role::paragraph && shows_text_here()) text_ += kBlockEdge;
  }

  void break_line() {
    if (shows_text_here()) text_ += kLineBreak;
  }

  void close_to(std::size_t depth) {
    while (open_.size() > depth) close_top();
  }

  void close_top() {
    OpenElement open = std::move(open_.back());
    open_.pop_back();
    finish(open);
  }

  // Closes an element inside others that stay open, as an end tag of a formatting element does.
  void close_one(std::size_t depth) {
    OpenElement open = std::move(open_[depth]);
    open_.erase(open_.begin() + static_cast<std::ptrdiff_t>(depth));
    finish(open);
  }

  // What closing an element does to the text in it.
  void finish(const OpenElement& open) {
    if (!open.own.shows_text() || open.text_from > text_.size()) return;
    if (open.role == Role::superscript || open.role == Role::subscript) {
      put_scripted(open.text_from,
                   open.role == Role::superscript ? Script::superscript : Script::subscript);
    }
    if (open.underline) put_blank(open.text_from);
    if (open.block) text_ += kBlockEdge;
  }

  // Writes the text from `from` raised or lowered. A text longer than any exponent or index is
  // only marked, unread, so that elements nested deep around a long text are closed in linear
  // time.
  void put_scripted(std::size_t from, Script script) {
    constexpr std::size_t kLongestScriptedText = 256;
    if (text_.size() - from > kLongestScriptedText) {
      while (text_.size() > from && is_space(text_.back())) text_.pop_back();
      text_.insert(from, script == Script::superscript ? "^(" : "_(");
      text_ += ')';
      return;
    }
    text_.replace(from, npos, scripted(html_line(std::string_view(text_).substr(from)), script));
  }

  // Underlined white space is a blank to fill in: a '_' for each space, ordinary or not.
  void put_blank(std::size_t from) {
    std::size_t spaces = 0;
    for (std::size_t at = from; at < text_.size(); ++at, ++spaces) {
      if (is_no_break_space(text_, at)) {
        ++at;
      } else if (text_[at] != ' ' && text_[at] != '\t') {
        return;  // text, or the end of a line or block: no blank
      }
    }
    text_.replace(from, npos, std::string(spaces, '_'));
  }

  bool shows_text_here() const { return open_.empty() || open_.back().content.shows_text(); }

  // Adds text as the open elements show it: not at all where hidden, with its line breaks where
  // preformatted, and in upper or lower case where a style asks.
  void add_text(std::string_view text) {
    if (text.empty() || !shows_text_here()) return;
    const Shown shown = open_.empty() ? Shown{} : open_.back().content;
    for (const char c : text) {
      if (c == kBlockEdge || (c == kLineBreak && !shown.preformatted)) {
        text_ += ' ';
      } else {
        text_ += transformed(c, shown.transform);
      }
    }
  }

  char transformed(char c, TextTransform transform) const {
    const bool word_start = text_.empty() || is_space(text_.back()) || text_.ends_with("\xC2\xA0");
    const bool upper = transform == TextTransform::uppercase ||
                       (transform == TextTransform::capitalize && word_start);
    if (upper && c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    if (transform == TextTransform::lowercase) return lowered(c);
    return c;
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
    std::string first;
    const std::size_t taken = escapable.starts_with('&') ? put_reference(escapable, first)
                              : escapable.empty()        ? 0
                                                         : 1;
    if (escapable.starts_with('\n') || first == "\n") escapable.remove_prefix(taken);
    add_escapable_text(escapable);
  }

  // Text shown as it stands; a zero byte is shown as the replacement character.
  void add_raw_text(std::string_view raw) {
    for (std::size_t at = 0; at < raw.size();) {
      const std::size_t zero = raw.find('\0', at);
      add_text(raw.substr(at, zero - at));
      if (zero == npos) break;
      std::string replacement;
      put(replacement, kReplacement);
      add_text(replacement);
      at = zero + 1;
    }
  }

  void add_escapable_text(std::string_view escapable) {
    for (std::size_t at = 0; at < escapable.size();) {
      const std::size_t next = escapable.find('&', at);
      add_raw_text(escapable.substr(at, next - at));
      if (next == npos) break;
      std::string character;
      at = next + put_reference(escapable.substr(next), character);
      add_text(character);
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
  std::string text_{};  // with kLineBreak and kBlockEdge where lines and blocks end
  std::vector<OpenElement> open_{};
  bool shows_media_{};
};

}  // namespace

std::string html_line(std::string_view text) {
  std::string line;
  for (std::size_t at = 0; at < text.size();) {
    if (!is_space(text[at]) && !is_no_break_space(text, at)) {
      line += text[at++];
      continue;
    }
    std::size_t no_break_spaces = 0;
    bool line_end = false;
    bool block_edge = false;
    for (; at < text.size() && (is_space(text[at]) || is_no_break_space(text, at)); ++at) {
      line_end = line_end || text[at] == kLineBreak;
      block_edge = block_edge || text[at] == kBlockEdge;
      if (is_no_break_space(text, at)) {
        ++no_break_spaces;
        ++at;
      }
    }
    if (line.empty() || at == text.size()) continue;
    if (line_end && !block_edge) {
      line += " / ";
    } else if (no_break_spaces >= 2 && !block_edge) {
      for (; no_break_spaces > 0; --no_break_spaces) line += "\xC2\xA0";
    } else {
      line += ' ';
    }
  }
  return line;
}

std::string one_line(std::string_view text) {
  std::string line;
  bool space = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool no_break_space = is_no_break_space(text, at);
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
