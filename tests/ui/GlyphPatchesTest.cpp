// Texts put together from patches must come out exactly as Qt paints them, past the first
// paints that are checked against Qt's: on a field's blank whose frame and inner shadow reach
// into the text area, in several fonts, at device pixel ratios 1 and 2, clipped to the text
// area or not. What the patches cannot make is left to Qt, with nothing written.

#include <QFont>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <string>

#include "GlyphPatches.h"
#include "TextComposer.h"

namespace tintscope::test {
namespace {

const QColor Pen(0x20, 0x20, 0x20);
const QColor Around(0xFF, 0x00, 0xFF);  // the image a field is put into, outside the field

// A field as the window's style paints it: white, a grey frame, the frame's inner shadow along
// the top and its antialiased corners inside the text area.
QImage Blank(QSize size, int ratio) {
  QImage blank(size * ratio, QImage::Format_RGB32);
  blank.setDevicePixelRatio(ratio);
  blank.fill(Qt::white);
  QPainter painter(&blank);
  painter.setPen(QColor(0xAB, 0xAB, 0xAB));
  painter.drawRect(QRect(QPoint(), size).adjusted(0, 0, -1, -1));
  painter.setPen(QColor(0xED, 0xED, 0xED));
  painter.drawLine(2, 1, size.width() - 3, 1);
  painter.setPen(QColor(0xCD, 0xCD, 0xCD));
  painter.drawPoint(1, 1);
  painter.drawPoint(size.width() - 2, 1);
  return blank;
}

QRect TextArea(QSize size, int ratio) { return QRect(QPoint(1, 1) * ratio, (size - QSize(2, 2)) * ratio); }

// Draws as a field draws its text.
GlyphPatches::DrawRun Drawing(bool clipped, QRect clip) {
  return [clipped, clip](QPainter& painter, QPointF origin, const QGlyphRun& run, const QColor& pen) {
    if (clipped) painter.setClipRect(clip);
    painter.setPen(pen);
    painter.drawGlyphRun(origin, run);
  };
}

QImage QtsPaint(const QImage& blank, const GlyphPatches::DrawRun& draw, QPointF origin, const QGlyphRun& run) {
  QImage painted = blank.copy();
  QPainter painter(&painted);
  draw(painter, origin, run, Pen);
  return painted;
}

QImage Surroundings(QSize size, int ratio) {
  QImage image(size * ratio + QSize(20, 12), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Around);
  return image;
}

// Whether nothing was written into image but inside, in device pixels.
bool Untouched(const QImage& image, const QRect& inside = QRect()) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (!inside.contains(x, y) && image.pixelColor(x, y) != Around) return false;
  return true;
}

QFont PixelFont(const char* family, int pixels, bool italic = false) {
  QFont font(QString::fromLatin1(family));
  font.setPixelSize(pixels);
  font.setItalic(italic);
  return font;
}

TEST(GlyphPatchesTest, PutsTextsTogetherAsQtPaintsThem) {
  QFont narrower;
  narrower.setStretch(QFont::SemiCondensed);  // as the fields' font
  struct Font {
    QFont font;
    bool patched;  // its numbers and colour texts must be patched, not left to Qt
  };
  const Font fonts[] = {{narrower, true},
                        {PixelFont("DejaVu Sans", 11), true},
                        {PixelFont("Liberation Sans", 15), true},
                        {PixelFont("Liberation Serif", 14, true), false}};
  struct Text {
    const char* text;
    bool number;  // a number or "$" colour text
  };
  const Text texts[] = {{"0", true},          {"7", true},          {"128", true},       {"1920", true},
                        {"-35", true},        {"$00BADCFE", true},  {"$0044AF4A", true}, {"1234567890123", true},
                        {"clFuchsia", false}, {"AVAWAY", false},    {"clWhite", false}};
  for (const Font& f : fonts)
    for (const int ratio : {1, 2})
      for (const bool clipped : {false, true}) {
        // Clipped: a line shorter than the text, as in the window's fields.
        const QSize size(clipped ? QSize(140, 12) : QSize(140, 28));
        const QImage blank = Blank(size, ratio);
        const GlyphPatches::DrawRun draw = Drawing(clipped, QRect(QPoint(1, 1), size - QSize(2, 2)));
        GlyphPatches patches(blank, TextArea(size, ratio), clipped, Pen, draw);
        const std::string where = QFontInfo(f.font).family().toStdString() + " " + std::to_string(f.font.pixelSize()) +
                                  (f.font.italic() ? " italic" : "") + ", ratio " + std::to_string(ratio) +
                                  (clipped ? ", clipped" : "");
        // Twice through: the second time is past the paints checked against Qt.
        for (int pass = 0; pass < 2; ++pass)
          for (const Text& t : texts) {
            const LaidOutText laidOut = TextComposer::LayOutWithQt(f.font, QString::fromLatin1(t.text), Qt::LeftToRight);
            ASSERT_EQ(laidOut.Glyphs.size(), 1) << where << " \"" << t.text << "\"";
            const QGlyphRun& run = laidOut.Glyphs.front();
            const QPointF origin(3, clipped ? -2 : 2);
            const QPoint at = QPoint(7, 4) * ratio;
            QImage image = Surroundings(size, ratio);
            const std::string what = where + " \"" + t.text + "\"";
            if (!patches.Paint(run, origin, image, at)) {
              EXPECT_FALSE(f.patched && t.number) << what << " was left to Qt";
              EXPECT_TRUE(Untouched(image)) << what << " was left to Qt, but something was written";
              continue;
            }
            const QImage expected = QtsPaint(blank, draw, origin, run);
            EXPECT_EQ(image.copy(QRect(at, blank.size())), expected) << what;
            EXPECT_TRUE(Untouched(image, QRect(at, blank.size()))) << what << ": written outside the field";
          }
        EXPECT_FALSE(patches.Broken()) << where << ": a checked paint differed from Qt's";
      }
}

TEST(GlyphPatchesTest, LeavesToQtWhatItCannotPatch) {
  const QFont font = PixelFont("DejaVu Sans", 11);
  const QGlyphRun run = TextComposer::LayOutWithQt(font, QStringLiteral("128"), Qt::LeftToRight).Glyphs.front();
  const QSize size(40, 21);
  const QRect clip(QPoint(1, 1), size - QSize(2, 2));
  struct Case {
    const char* what;
    QImage blank;
    QRect textArea;
    QPointF origin;
  };
  QImage striped = Blank(size, 1);
  for (int x = 1; x < size.width() - 1; x += 2)
    for (int y = 1; y < size.height() - 1; ++y) striped.setPixelColor(x, y, QColor(0xF0, 0xF0, 0xF0));
  const Case cases[] = {
      {"a text area with no column in which each row is one colour", striped, TextArea(size, 1), QPointF(3, 2)},
      {"a text reaching out of the text area, which does not clip it", Blank(size, 1), QRect(1, 6, 38, 6),
       QPointF(3, 2)},
      {"a text placed between Qt's 1/64 pixels", Blank(size, 1), TextArea(size, 1), QPointF(3.001, 2)},
  };
  for (const Case& c : cases) {
    GlyphPatches patches(c.blank, c.textArea, false, Pen, Drawing(false, clip));
    QImage image = Surroundings(size, 1);
    EXPECT_FALSE(patches.Paint(run, c.origin, image, QPoint(3, 3))) << c.what;
    EXPECT_TRUE(Untouched(image)) << c.what;
  }
}

// Should the patches ever differ from Qt's paint, the check of the first paints puts Qt's in
// their place and leaves every later text to Qt. Here the drawing differs once the text has
// more than two glyphs, which the patches never draw.
TEST(GlyphPatchesTest, APaintThatDiffersFromQtsIsReplacedAndLaterTextsLeftToQt) {
  const QFont font = PixelFont("DejaVu Sans", 11);
  const QSize size(60, 21);
  const QImage blank = Blank(size, 1);
  const GlyphPatches::DrawRun fieldDraw = Drawing(false, QRect());
  const GlyphPatches::DrawRun draw = [&](QPainter& painter, QPointF origin, const QGlyphRun& run, const QColor& pen) {
    fieldDraw(painter, origin, run, pen);
    if (run.glyphIndexes().size() > 2) painter.fillRect(QRect(30, 8, 2, 2), Qt::red);
  };
  GlyphPatches patches(blank, TextArea(size, 1), false, Pen, draw);
  const QPointF origin(3, 2);
  const QGlyphRun run = TextComposer::LayOutWithQt(font, QStringLiteral("1920"), Qt::LeftToRight).Glyphs.front();
  QImage image = Surroundings(size, 1);
  ASSERT_TRUE(patches.Paint(run, origin, image, QPoint()));
  EXPECT_TRUE(patches.Broken());
  EXPECT_EQ(image.copy(QRect(QPoint(), blank.size())), QtsPaint(blank, draw, origin, run));
  image = Surroundings(size, 1);
  EXPECT_FALSE(patches.Paint(run, origin, image, QPoint()));
  EXPECT_TRUE(Untouched(image));
}

}  // namespace
}  // namespace tintscope::test
