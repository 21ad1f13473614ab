/*
 * Joins a folder and a name with the platform's separator, and shows a path's bytes as text
 * through the lossy UTF-8 to GB18030 conversion.
 */
#include "support/path.h"

#include "support/encoding.h"

namespace quiz {

Path operator/(const Path& folder, const Path& name) {
  return Path{folder.native() + kPathSeparator + name.native()};
}

Text path_for_display(const Path& path) { return utf8_to_gb18030_lossy(path.native()); }

}  // namespace quiz
