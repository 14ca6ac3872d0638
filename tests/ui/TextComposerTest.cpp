// Texts put together from pairs of characters must come out exactly as Qt lays them out: the
// same glyphs at the same places from the same font, and the same measures for the line edit's
// placing of them. Kerning ("FA"), glyphs that reach past their advance ("4", "A") and long
// texts are in the table; so are texts that must be left to Qt.

#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "TextComposer.h"
#include "UiFixture.h"

namespace tintscope::test {
namespace {

QFont PixelFont(const char* family, int pixels) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixels);
  return font;
}

void ExpectSame(const LaidOutText& composed, const LaidOutText& qt, const std::string& what) {
  EXPECT_EQ(composed.Width, qt.Width) << what;
  EXPECT_EQ(composed.Height, qt.Height) << what;
  EXPECT_EQ(composed.Ascent, qt.Ascent) << what;
  EXPECT_TRUE(composed.Glyphs == qt.Glyphs) << what;
}

TEST_F(WindowTest, FieldsComposeNumbersAndColourTextsAsQtLaysThemOut) {
  const std::vector<QFont> fonts{form_->Edit7->font(), PixelFont("DejaVu Sans", 11), PixelFont("Liberation Sans", 15)};
  // "255" comes twice: the second time its pairs are learnt, and LayOut itself composes it.
  const char* const composable[] = {"128", "255", "1920", "-35", "-1994", "44", "A4A4", "1234567890123",
                                    "$00BADCFE", "$00FAFAFA", "$FFFFFFFF", "$0044AF4A", "40", "255"};
  const char* const leftToQt[] = {"7", "clFuchsia", "12a", "1 2", "$00badcfe"};
  for (const QFont& font : fonts) {
    const std::string fontName = QFontInfo(font).family().toStdString() + " " + std::to_string(font.pixelSize());
    TextComposer composer(font);
    composer.LayOut(QStringLiteral("0"));  // the first text, which teaches nothing
    for (const char* text : composable) {
      const QString t = QString::fromLatin1(text);
      const std::string what = fontName + " \"" + text + "\"";
      const LaidOutText qt = TextComposer::LayOutWithQt(font, t, Qt::LeftToRight);
      ExpectSame(composer.LayOut(t), qt, what + " at its first showing");
      const std::optional<LaidOutText> composed = composer.Composed(t);
      ASSERT_TRUE(composed) << what << " is not composed once its pairs are learnt";
      ExpectSame(*composed, qt, what);
    }
    for (const char* text : leftToQt) {
      const QString t = QString::fromLatin1(text);
      composer.LayOut(t);
      EXPECT_FALSE(composer.Composed(t)) << fontName << " \"" << text << "\"";
    }
  }
}

}  // namespace
}  // namespace tintscope::test
