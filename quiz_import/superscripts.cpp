#include "quiz_import/superscripts.h"

#include <optional>
#include <utility>

namespace quiz::import {
namespace {

struct ScriptForm {
  char plain;
  std::string_view superscript;  // empty where Unicode has none
  std::string_view subscript;
};

constexpr ScriptForm kScriptForms[] = {
    {'0', "⁰", "₀"}, {'1', "¹", "₁"}, {'2', "²", "₂"}, {'3', "³", "₃"}, {'4', "⁴", "₄"},
    {'5', "⁵", "₅"}, {'6', "⁶", "₆"}, {'7', "⁷", "₇"}, {'8', "⁸", "₈"}, {'9', "⁹", "₉"},
    {'+', "⁺", "₊"}, {'-', "⁻", "₋"}, {'=', "⁼", "₌"}, {'(', "⁽", "₍"}, {')', "⁾", "₎"},
    {'a', "ᵃ", "ₐ"}, {'b', "ᵇ", ""},  {'c', "ᶜ", ""},  {'d', "ᵈ", ""},  {'e', "ᵉ", "ₑ"},
    {'f', "ᶠ", ""},  {'g', "ᵍ", ""},  {'h', "ʰ", "ₕ"}, {'i', "ⁱ", "ᵢ"}, {'j', "ʲ", "ⱼ"},
    {'k', "ᵏ", "ₖ"}, {'l', "ˡ", "ₗ"}, {'m', "ᵐ", "ₘ"}, {'n', "ⁿ", "ₙ"}, {'o', "ᵒ", "ₒ"},
    {'p', "ᵖ", "ₚ"}, {'r', "ʳ", "ᵣ"}, {'s', "ˢ", "ₛ"}, {'t', "ᵗ", "ₜ"}, {'u', "ᵘ", "ᵤ"},
    {'v', "ᵛ", "ᵥ"}, {'w', "ʷ", ""},  {'x', "ˣ", "ₓ"}, {'y', "ʸ", ""},  {'z', "ᶻ", ""},
};

constexpr std::string_view kMinusSign = "−";  // U+2212, raised or lowered as '-' is

std::string_view form_of(char plain, Script script) {
  for (const ScriptForm& form : kScriptForms) {
    if (form.plain == plain) {
      return script == Script::superscript ? form.superscript : form.subscript;
    }
  }
  return {};
}

// The raised or lowered character that `text` starts with, if it starts with one.
std::string_view form_at(std::string_view text, Script script) {
  for (const ScriptForm& form : kScriptForms) {
    const std::string_view scripted =
        script == Script::superscript ? form.superscript : form.subscript;
    if (!scripted.empty() && text.starts_with(scripted)) return scripted;
  }
  return {};
}

// The text in Unicode's raised or lowered characters, or nothing when one has none.
std::optional<std::string> in_script_characters(std::string_view text, Script script) {
  std::string written;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == ' ') continue;
    if (const std::string_view form = form_at(text.substr(at), script); !form.empty()) {
      written += form;  // raised or lowered already, inside another <sup> or <sub>
      at += form.size() - 1;
      continue;
    }
    char plain = text[at];
    if (text.substr(at).starts_with(kMinusSign)) {
      plain = '-';
      at += kMinusSign.size() - 1;
    }
    const std::string_view form = form_of(plain, script);
    if (form.empty()) return std::nullopt;
    written += form;
  }
  return written;
}

}  // namespace

std::string scripted(std::string_view text, Script script) {
  if (text.empty()) return {};
  if (auto written = in_script_characters(text, script)) return *std::move(written);
  return (script == Script::superscript ? "^(" : "_(") + std::string(text) + ")";
}

}  // namespace quiz::import
