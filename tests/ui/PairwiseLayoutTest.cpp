// The fields' layout from characters and pairs against Qt's own: every text it lays out must be
// placed glyph for glyph as QTextLayout places it, kerned pairs and all, in the window's font
// and the fields' narrower one, over the texts of every colour form for some thousands of
// colours; and what it cannot lay out so (other characters, a ligature, nothing) it leaves to Qt.

#include <QFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

#include "ColorForms.h"
#include "PairwiseLayout.h"

namespace tintscope::test {
namespace {

// Qt's layout of text in one line, as the fields ask for it.
void ExpectAsQt(const QFont& font, const QString& text, const PairwiseLayout::Line& line) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setFlags(QTextOption::IncludeTrailingSpaces);
  option.setTextDirection(Qt::LeftToRight);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine qt = layout.createLine();
  qt.setLineWidth(INT_MAX);
  layout.endLayout();
  const QList<QGlyphRun> runs = qt.glyphRuns();
  ASSERT_EQ(runs.size(), 1) << text.toStdString();
  EXPECT_EQ(qt.naturalTextWidth(), line.NaturalWidth) << text.toStdString();
  EXPECT_EQ(qt.ascent(), line.Ascent) << text.toStdString();
  EXPECT_EQ(runs.front().glyphIndexes(), QList<quint32>(line.Glyphs.begin(), line.Glyphs.end())) << text.toStdString();
  EXPECT_EQ(runs.front().positions(), QList<QPointF>(line.Places.begin(), line.Places.end())) << text.toStdString();
}

QFont Narrower() {
  QFont font;
  font.setStretch(QFont::SemiCondensed);
  return font;
}

TEST(PairwiseLayoutTest, LaysOutEveryFormsTextAsQtDoes) {
  for (const QFont& font : {QFont(), Narrower()}) {
    PairwiseLayout layout(font);
    std::mt19937 random(36);
    std::uniform_int_distribution<int> colour(0, 0xFFFFFF);
    int laidOut = 0;
    for (int n = 0; n < 2000; ++n) {
      const TColor color = colour(random);
      for (const ColorFormInfo& form : ColorForms()) {
        const QString text = QString::fromStdString(ColorFormText(form.Form, color));
        PairwiseLayout::Line line;
        if (!layout.LayOut(text, line)) continue;
        ++laidOut;
        ExpectAsQt(font, text, line);
        if (testing::Test::HasFailure()) return;
      }
    }
    // Kerned pairs and the like are laid out too, as Qt lays them out.
    for (const char* text : {"AVATAR", "To, Ty. Wa", "rgb(51, 102, 153)", "  spaced  ", "|", "~!@#$%^&*()"}) {
      PairwiseLayout::Line line;
      ASSERT_TRUE(layout.LayOut(QString::fromLatin1(text), line)) << text;
      ExpectAsQt(font, QString::fromLatin1(text), line);
    }
    // In the fonts the tests run with, every form's text is of the kind.
    EXPECT_EQ(laidOut, 2000 * static_cast<int>(ColorForms().size()));
  }
}

TEST(PairwiseLayoutTest, LeavesToQtWhatItCannotLayOutSo) {
  PairwiseLayout layout{QFont()};
  PairwiseLayout::Line line;
  for (const QString& text : {QString(), QStringLiteral("caf\u00E9"), QStringLiteral("\u05D0\u05D1"), QStringLiteral("tab\there"),
                              QStringLiteral("\u4E2D")})
    EXPECT_FALSE(layout.LayOut(text, line)) << text.toStdString();
}

}  // namespace
}  // namespace tintscope::test
