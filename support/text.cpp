#include "support/text.h"

namespace quiz {

Text bytes_to_text(std::string_view bytes) { return Text(bytes.substr(0, bytes.find('\0'))); }

std::string ascii_lowered(std::string_view bytes) {
  std::string lowered(bytes);
  for (char& c : lowered) c = ascii_lower(c);
  return lowered;
}

std::string_view trimmed(std::string_view bytes) {
  const std::size_t first = bytes.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return bytes.substr(first, bytes.find_last_not_of(" \t") - first + 1);
}

}  // namespace quiz
