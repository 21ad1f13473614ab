#include "support/text_literal.h"

#include "support/encoding.h"

namespace quiz {

// The program's literals are UTF-8, and every UTF-8 character has a GB18030 code, so no byte is
// ever replaced.
Text fixed_text_from_utf8(std::string_view utf8) { return utf8_to_gb18030_lossy(utf8); }

}  // namespace quiz
