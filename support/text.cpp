#include "support/text.h"

namespace quiz {

Text bytes_to_text(std::string_view bytes) { return Text(bytes.substr(0, bytes.find('\0'))); }

std::string ascii_lowered(std::string_view bytes) {
  std::string lowered(bytes);
  for (char& c : lowered) c = ascii_lower(c);
  return lowered;
}

}  // namespace quiz
