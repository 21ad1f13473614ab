#include "quiz_window/qt/window_font.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QLabel>
#include <QMessageBox>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <string>
#include <vector>

#include "qt_printing.h"
#include "quiz_window/qt/caption_button.h"
#include "quiz_window/qt/quiz_window.h"
#include "support/encoding.h"

namespace quiz_qt {
namespace {

// GBK: the characters of GB18030's two-byte codes, as the program decodes them, without the
// private-use ones, which no font draws alike. Each with its code, to name it.
struct GbkCharacter {
  char32_t unicode;
  QString shown;
  int code;
};

std::vector<GbkCharacter> gbk_characters() {
  std::vector<GbkCharacter> characters;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      const char bytes[] = {static_cast<char>(lead), static_cast<char>(trail)};
      const auto utf8 = quiz::gb18030_to_utf8(std::string_view(bytes, 2));
      if (!utf8) continue;  // no character has this code
      const QString shown = QString::fromStdString(*utf8);
      const char32_t unicode = shown.toUcs4().value(0);
      if (QChar::category(unicode) == QChar::Other_PrivateUse) continue;
      characters.push_back({unicode, shown, lead << 8 | trail});
    }
  }
  return characters;
}

// The fonts the window's captions, its history list and the message boxes' texts are drawn with.
std::vector<QFont> window_fonts() {
  QuizWindow window;
  QMessageBox box;
  std::vector<QFont> fonts;
  for (const QFont& font :
       {window.button(quiz::Control::按钮1)->font(), window.widget(quiz::Control::列表框1)->font(),
        box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->font()}) {
    if (std::find(fonts.begin(), fonts.end(), font) == fonts.end()) fonts.push_back(font);
  }
  return fonts;
}

// What is wrong with the glyphs `font` draws `character` with: "" when every glyph has ink (or
// the character is white space), else which glyph is missing or empty in which font.
QString glyph_fault(const QFont& font, const GbkCharacter& character) {
  QTextLayout layout(character.shown, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  for (const QGlyphRun& run : layout.glyphRuns()) {
    const QRawFont raw = run.rawFont();
    for (quint32 glyph : run.glyphIndexes()) {
      if (glyph == 0) return QStringLiteral("missing from ") + raw.familyName();
      if (raw.pathForGlyph(glyph).isEmpty() && !QChar::isSpace(character.unicode)) {
        return QStringLiteral("empty in ") + raw.familyName();
      }
    }
  }
  return {};
}

TEST(WindowFont, TheApplicationDrawsChineseInTheChosenFont) {
  const QString chinese = QString::fromLatin1(kChineseFontFamily);
  EXPECT_TRUE(QFontDatabase::families().contains(chinese));
  EXPECT_EQ(QApplication::font().families().value(1), chinese);
  const QRawFont raw = QRawFont::fromFont(QFont(chinese));
  EXPECT_EQ(raw.familyName(), chinese);
  for (QChar c : QStringLiteral("开始答题刷新题目恭喜答对了√×℃")) {
    EXPECT_TRUE(raw.supportsCharacter(c)) << static_cast<int>(c.unicode());
  }
}

// Qt falls back to another font for a character that a font does not map, but draws a blank for
// one that it maps to an empty glyph: every character of GBK must come out with ink.
TEST(WindowFont, EveryGbkCharacterIsDrawnWithInk) {
  const std::vector<GbkCharacter> characters = gbk_characters();
  ASSERT_GE(characters.size(), 21872u);
  for (const QFont& font : window_fonts()) {
    SCOPED_TRACE(font.toString().toStdString());
    QStringList faults;
    for (const GbkCharacter& character : characters) {
      const QString fault = glyph_fault(font, character);
      if (fault.isEmpty()) continue;
      faults << QStringLiteral("U+%1 %2 (GBK %3): %4")
                    .arg(QString::number(character.unicode, 16).toUpper().rightJustified(4, u'0'))
                    .arg(character.shown)
                    .arg(QString::number(character.code, 16).toUpper())
                    .arg(fault);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " characters drawn blank, the first:\n"
                                  << faults.mid(0, 20).join(QLatin1Char('\n')).toStdString();
  }
}

}  // namespace
}  // namespace quiz_qt
