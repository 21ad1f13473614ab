#include "support/text_literal.h"

#include "support/encoding.h"
#include "support/fatal_error.h"

namespace quiz {

Text fixed_text_from_utf8(std::string_view utf8) {
  if (auto text = utf8_to_gb18030(utf8)) return std::move(*text);
  // Without the converter no fixed text can be made, the error box's own words included: the box
  // shows this text alone, and the fixed texts it asks for meanwhile (its title) stay empty.
  if (fatal_error_raised()) return {};
  raise_plain_fatal_error(
      "Runtime error: the system cannot convert text to GB18030 (is glibc's gconv installed?)");
}

}  // namespace quiz
