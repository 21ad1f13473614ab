/*
 * CellStyles takes XML events from styles.xml: each <numFmt> records an id-to-code pair, and each
 * <xf> inside <cellXfs> appends its format id, so a cell's s attribute indexes style_formats_ in
 * document order. CellNumbers parses a cell value, maps its style to a code, and asks
 * formatted_number for the text, falling back to General and recording each failing format once.
 */
#include "question_formats/workbook/cell_styles.h"

#include <charconv>
#include <optional>

namespace quiz::formats {
namespace {

constexpr int kGeneral = 0;

template <typename Number>
std::optional<Number> number_in(std::string_view text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

void CellStyles::open(std::string_view name, const char** attributes, int) {
  if (name == "numFmt") {
    if (const auto id = number_in<int>(attribute(attributes, "numFmtId")))
      codes_[*id] = attribute(attributes, "formatCode");
  } else if (name == "cellXfs") {
    in_cell_styles_ = true;
  } else if (name == "xf" && in_cell_styles_) {
    // An xf with a missing or unreadable numFmtId still takes a slot, as General, so the indices
    // of later styles stay aligned.
    style_formats_.push_back(number_in<int>(attribute(attributes, "numFmtId")).value_or(kGeneral));
  }
}

void CellStyles::close(std::string_view name) {
  if (name == "cellXfs") in_cell_styles_ = false;
}

int CellStyles::format_id(std::string_view index) const {
  const auto style = number_in<std::size_t>(index);
  return style && *style < style_formats_.size() ? style_formats_[*style] : kGeneral;
}

std::string CellStyles::code_of(int id) const {
  if (const auto own = codes_.find(id); own != codes_.end()) return own->second;
  return std::string(builtin_format_code(id).value_or(""));
}

std::string CellNumbers::shown(std::string_view value, std::string_view style) {
  const auto number = number_in<double>(value);
  if (!number) return std::string(value);
  const int id = styles_.format_id(style);
  if (id == kGeneral) return general_text(*number);
  const std::string code = styles_.code_of(id);
  if (!code.empty()) {
    if (std::optional<std::string> shown = formatted_number(*number, code, dates_)) return *shown;
  }
  // insert().second is true only on an id's first failure, so unshown_ lists each id once.
  if (unshown_ids_.insert(id).second) unshown_.push_back({id, code});
  return general_text(*number);
}

}  // namespace quiz::formats
