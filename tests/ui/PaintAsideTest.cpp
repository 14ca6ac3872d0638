// Painting aside must tell exactly which pixels a paint changed, and put back exactly those:
// a box too small leaves old pixels on the screen, one too large sends pixels for nothing.

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <vector>

#include "PaintAside.h"

namespace tintscope::test {
namespace {

// A window's image: grey, with two areas (one wide, one narrow) that a paint may change.
struct Window {
  QImage Image;
  std::vector<QRect> Areas{QRect(4, 3, 20, 9), QRect(30, 12, 7, 11)};

  Window(QImage::Format format, int ratio) : Image(QSize(40, 25) * ratio, format) {
    Image.setDevicePixelRatio(ratio);
    Image.fill(QColor(200, 200, 200));
  }
};

TEST(PaintAsideTest, FindsTheBoxOfWhatAPaintChangedAndPutsBackOnlyThat) {
  struct Case {
    const char* what;
    std::vector<QRect> painted;  // black rectangles painted, in the window's coordinates
    QRegion changed;
  };
  const Case cases[] = {
      {"nothing but what is there already", {}, QRegion()},
      {"the first area's top-left pixel", {QRect(4, 3, 1, 1)}, QRegion(4, 3, 1, 1)},
      {"the first area's bottom-right pixel", {QRect(23, 11, 1, 1)}, QRegion(23, 11, 1, 1)},
      {"two pixels far apart in one area", {QRect(6, 10, 1, 1), QRect(20, 4, 1, 1)}, QRegion(6, 4, 15, 7)},
      {"a pixel in each area", {QRect(10, 5, 1, 1), QRect(36, 22, 1, 1)},
       QRegion(10, 5, 1, 1) + QRegion(36, 22, 1, 1)},
      {"the whole second area", {QRect(30, 12, 7, 11)}, QRegion(30, 12, 7, 11)},
  };
  // One for every case, as a window keeps one from paint to paint: its copy and painter follow
  // the window's image to another format, ratio and size, and forget the last offset.
  PaintAside aside;
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888})
    for (const int ratio : {1, 2})
      for (const Case& c : cases) {
        const std::string where = std::string(c.what) + ", format " + std::to_string(format) + ", ratio " +
                                  std::to_string(ratio);
        Window window(format, ratio);
        ASSERT_TRUE(PaintAside::Handles(window.Image)) << where;
        QPainter& painter = aside.Prepare(window.Image, window.Areas);
        for (std::size_t area = 0; area < window.Areas.size(); ++area) aside.Take(window.Image, area);
        painter.translate(aside.Offset());
        // Every case paints the first area with what is there already: that changes nothing.
        painter.fillRect(window.Areas.front(), QColor(200, 200, 200));
        for (const QRect& rect : c.painted) painter.fillRect(rect, Qt::black);
        const QRegion changed = aside.Changed(window.Image);
        EXPECT_EQ(changed, c.changed) << where;

        // Put back, the window's image is what painting it directly would have made of it.
        QImage expected = window.Image.copy();
        {
          QPainter painter(&expected);
          for (const QRect& rect : c.painted) painter.fillRect(rect, Qt::black);
        }
        aside.PutBack(window.Image, changed);
        EXPECT_EQ(window.Image, expected) << where;
      }
}

TEST(PaintAsideTest, LeavesToTheCallerWhatItCannotCopyExactly) {
  QImage fractional(QSize(50, 50), QImage::Format_RGB32);
  fractional.setDevicePixelRatio(1.25);
  EXPECT_FALSE(PaintAside::Handles(fractional));
  EXPECT_FALSE(PaintAside::Handles(QImage(QSize(16, 16), QImage::Format_Mono)));
  EXPECT_FALSE(PaintAside::Handles(QImage()));
}

}  // namespace
}  // namespace tintscope::test
