#include "quiz_window/qt/display_text.h"

#include <string>

#include "support/encoding.h"

namespace quiz_qt {

// One allocation and no text in between. A short text, as most are (a caption, a history line),
// is decoded on the stack and then copied into a string of its exact size, so that a list of many
// lines holds no more than they need; a long one straight into a string's own storage.
QString display_string(std::string_view text) {
  constexpr std::size_t kShortText = 1024;
  if (text.size() <= kShortText) {
    char16_t units[quiz::utf16_size_bound(kShortText)];
    const std::size_t size = quiz::gb18030_to_utf16_lossy(text, units);
    return QString(reinterpret_cast<const QChar*>(units), static_cast<qsizetype>(size));
  }
  QString shown(static_cast<qsizetype>(quiz::utf16_size_bound(text.size())), Qt::Uninitialized);
  const std::size_t units =
      quiz::gb18030_to_utf16_lossy(text, reinterpret_cast<char16_t*>(shown.data()));
  shown.resize(static_cast<qsizetype>(units));
  return shown;
}

QString display_lines(std::string_view text) {
  QString lines = display_string(text);
  lines.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
  lines.replace(QLatin1Char('\r'), QChar::LineSeparator);
  lines.replace(QLatin1Char('\n'), QChar::LineSeparator);
  return lines;
}

quiz::Text text_from_typed(const QString& typed) {
  const QByteArray utf8 = typed.toUtf8();
  return quiz::bytes_to_text(
      quiz::utf8_to_gb18030_lossy(std::string_view(utf8.constData(), utf8.size())));
}

}  // namespace quiz_qt
