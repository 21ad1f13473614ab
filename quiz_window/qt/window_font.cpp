#include "quiz_window/qt/window_font.h"

#include <QStringList>

namespace quiz_qt {

QFont window_font(const QFont& system_font) {
  QFont font = system_font;
  font.setFamilies({system_font.family(), QString::fromLatin1(kChineseFontFamily)});
  return font;
}

}  // namespace quiz_qt
