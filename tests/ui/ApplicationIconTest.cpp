// The window icon is the PNG that the desktop entry and the package show, pixel for pixel.

#include <QImage>

#include <gtest/gtest.h>

#include "ApplicationIcon.h"

namespace tintscope {
namespace {

TEST(ApplicationIconTest, IsThePngPixelForPixel) {
  const QImage png = QImage(QStringLiteral(TINTSCOPE_SOURCE_DIR "/res/tintscope.png")).convertToFormat(QImage::Format_ARGB32);
  const QImage icon = ApplicationIcon().convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(png.isNull());
  ASSERT_EQ(icon.size(), png.size());
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) {
      const QRgb want = png.pixel(x, y), got = icon.pixel(x, y);
      // A fully transparent pixel has no colour to keep.
      if (qAlpha(want) == 0 && qAlpha(got) == 0) continue;
      ASSERT_EQ(got, want) << "at " << x << "," << y;
    }
}

}  // namespace
}  // namespace tintscope
