#include "LoupeCells.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <vector>

#include "ToQColor.h"

namespace tintscope {

namespace {

// The device pixel on which an edge offset pixels of the window's from its corner falls.
int DeviceEdge(int offset, qreal ratio) { return qRound(offset * ratio); }

// A light and a mid grey in quarters of the cell: no pixel colour is read into it, and it does
// not pass for black as an unreadable value would. The cell spans device pixels [left, right)
// and [top, bottom); its quarters meet at its middle, which for a cell cut by the view's edge
// may lie beyond it.
void PaintChecker(QPainter& painter, int left, int top, int right, int bottom, int middleX, int middleY) {
  const int xs[] = {left, std::clamp(middleX, left, right), right}, ys[] = {top, std::clamp(middleY, top, bottom), bottom};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      if (xs[x] == xs[x + 1] || ys[y] == ys[y + 1]) continue;
      painter.fillRect(QRect(QPoint(xs[x], ys[y]), QPoint(xs[x + 1] - 1, ys[y + 1] - 1)),
                       (x + y) % 2 == 0 ? QColor(204, 204, 204) : QColor(153, 153, 153));
    }
}

// Black on light colours, white on dark ones, by the colour's luma.
QColor RingFor(TColor color) {
  if (color < 0) return Qt::black;  // on the checker
  const QColor fill = ToQColor(color);
  return 299 * fill.red() + 587 * fill.green() + 114 * fill.blue() >= 128000 ? Qt::black : Qt::white;
}

}  // namespace

int LoupeRegionSide(int view, int zoom) {
  const int firstLeft = view / 2 - zoom / 2;  // the centre cell's left edge
  return 2 * ((firstLeft + zoom - 1) / zoom) + 1;
}

bool PaintLoupeCells(QPainter& painter, qreal ratio, const ScreenRegion& region, const LoupeLook& look) {
  const int side = LoupeRegionSide(look.View, look.Zoom), radius = side / 2;
  if (region.Size < side || region.Pixels.size() != static_cast<std::size_t>(region.Size) * region.Size) {
    return false;
  }
  // Drawn in the device's pixels, onto an image of them: at a ratio of 1.5 a cell's edges in the
  // window's pixels fall between the device's, and a pen one pixel wide straddles the edge it is
  // drawn on at any ratio above 1.
  const int deviceView = DeviceEdge(look.View, ratio);
  QImage cells(deviceView, deviceView, QImage::Format_RGB32);
  QPainter device(&cells);
  // Cell i (0 to side - 1, the centre at radius) starts at window pixel origin + i * zoom.
  const int origin = look.View / 2 - look.Zoom / 2 - radius * look.Zoom;
  std::vector<int> edges(static_cast<std::size_t>(side) + 1), middles(static_cast<std::size_t>(side));
  for (int i = 0; i <= side; ++i)
    edges[static_cast<std::size_t>(i)] = DeviceEdge(std::clamp(origin + i * look.Zoom, 0, look.View), ratio);
  for (int i = 0; i < side; ++i)
    middles[static_cast<std::size_t>(i)] = DeviceEdge(origin + i * look.Zoom + look.Zoom / 2, ratio);
  const auto at = [](const std::vector<int>& v, int i) { return v[static_cast<std::size_t>(i)]; };
  for (int row = 0; row < side; ++row)
    for (int column = 0; column < side; ++column) {
      const TColor color = region.Around(column - radius, row - radius);
      const int left = at(edges, column), top = at(edges, row), right = at(edges, column + 1), bottom = at(edges, row + 1);
      if (left == right || top == bottom) continue;
      if (color == -1)
        PaintChecker(device, left, top, right, bottom, at(middles, column), at(middles, row));
      else
        device.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), ToQColor(color));
    }
  // The ring lies on the outlined cells' own border, so the cells round it stay whole: one
  // window pixel wide, in whole device pixels. Where the square is wider than the view, the
  // sides that fall outside it are not seen.
  const QColor ring = RingFor(look.RingAgainst);
  const int half = look.Outlined / 2;
  const int firstWindow = look.View / 2 - look.Zoom / 2 - half * look.Zoom;
  const int first = DeviceEdge(firstWindow, ratio), last = DeviceEdge(firstWindow + look.Outlined * look.Zoom, ratio) - 1;
  const int width = std::max(1, qRound(ratio));
  device.fillRect(QRect(QPoint(first, first), QPoint(last, first + width - 1)), ring);
  device.fillRect(QRect(QPoint(first, last - width + 1), QPoint(last, last)), ring);
  device.fillRect(QRect(QPoint(first, first), QPoint(first + width - 1, last)), ring);
  device.fillRect(QRect(QPoint(last - width + 1, first), QPoint(last, last)), ring);
  device.end();
  cells.setDevicePixelRatio(ratio);
  painter.drawImage(QPointF(0, 0), cells);
  return true;
}

}  // namespace tintscope
