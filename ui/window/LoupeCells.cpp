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

// A light and a mid grey in quarters of a cell: no pixel colour is read into it, and it does
// not pass for black as an unreadable value would.
constexpr QRgb LightGrey = 0xFFCCCCCC, MidGrey = 0xFF999999;

// Fills the part of rect that lies on image (RGB32) with colour.
void Fill(QImage& image, const QRect& rect, QRgb colour) {
  const QRect on = rect.intersected(image.rect());
  for (int y = on.top(); y <= on.bottom(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::fill(line + on.left(), line + on.right() + 1, colour);
  }
}

// Black on light colours, white on dark ones, by the colour's luma.
QRgb RingFor(TColor color) {
  constexpr QRgb Black = 0xFF000000, White = 0xFFFFFFFF;
  if (color < 0) return Black;  // on the checker
  const QColor fill = ToQColor(color);
  return 299 * fill.red() + 587 * fill.green() + 114 * fill.blue() >= 128000 ? Black : White;
}

// The window pixel at which cell 0 (the one furthest up and left) starts: the cells, the
// centre one in the middle of the view, cover the whole view.
int CellsOrigin(const LoupeLook& look, int side) { return look.View / 2 - look.Zoom / 2 - side / 2 * look.Zoom; }

// Where the ring's outer edge lies, in window pixels: on the outlined cells' own border.
QRect RingBox(const LoupeLook& look) {
  const int first = look.View / 2 - look.Zoom / 2 - look.Outlined / 2 * look.Zoom;
  return QRect(first, first, look.Outlined * look.Zoom, look.Outlined * look.Zoom);
}

bool Covers(const ScreenRegion& region, int side) {
  return region.Size >= side && region.Pixels.size() == static_cast<std::size_t>(region.Size) * region.Size;
}

}  // namespace

int LoupeRegionSide(int view, int zoom) {
  const int firstLeft = view / 2 - zoom / 2;  // the centre cell's left edge
  return 2 * ((firstLeft + zoom - 1) / zoom) + 1;
}

bool PaintLoupeCells(QPainter& painter, qreal ratio, const ScreenRegion& region, const LoupeLook& look) {
  const int side = LoupeRegionSide(look.View, look.Zoom), radius = side / 2;
  if (!Covers(region, side)) return false;
  // Drawn in the device's pixels, onto an image of them: at a ratio of 1.5 a cell's edges in the
  // window's pixels fall between the device's, and a pen one pixel wide straddles the edge it is
  // drawn on at any ratio above 1.
  const int deviceView = DeviceEdge(look.View, ratio);
  QImage cells(deviceView, deviceView, QImage::Format_RGB32);
  // Cell i (0 to side - 1, the centre at radius) starts at window pixel origin + i * zoom; the
  // cells cover the whole view.
  const int origin = CellsOrigin(look, side);
  std::vector<int> edges(static_cast<std::size_t>(side) + 1), middles(static_cast<std::size_t>(side));
  for (int i = 0; i <= side; ++i)
    edges[static_cast<std::size_t>(i)] = DeviceEdge(std::clamp(origin + i * look.Zoom, 0, look.View), ratio);
  for (int i = 0; i < side; ++i)
    middles[static_cast<std::size_t>(i)] = DeviceEdge(origin + i * look.Zoom + look.Zoom / 2, ratio);
  const auto at = [](const std::vector<int>& v, int i) { return v[static_cast<std::size_t>(i)]; };
  // Row by row of cells: one line of device pixels for the cells' upper halves and one for
  // their lower halves (they differ only in a checker, whose quarters meet at the cell's
  // middle, which for a cell cut by the view's edge may lie beyond it), copied to every line
  // of the row.
  std::vector<QRgb> upper(static_cast<std::size_t>(deviceView)), lower(static_cast<std::size_t>(deviceView));
  for (int row = 0; row < side; ++row) {
    const int top = at(edges, row), bottom = at(edges, row + 1);
    if (top == bottom) continue;
    for (int column = 0; column < side; ++column) {
      const int left = at(edges, column), right = at(edges, column + 1);
      if (left == right) continue;
      const TColor color = region.Around(column - radius, row - radius);
      const auto first = upper.begin() + left, last = upper.begin() + right;
      if (color == -1) {
        const auto middle = upper.begin() + std::clamp(at(middles, column), left, right);
        std::fill(first, middle, LightGrey);
        std::fill(middle, last, MidGrey);
        std::fill(lower.begin() + (first - upper.begin()), lower.begin() + (middle - upper.begin()), MidGrey);
        std::fill(lower.begin() + (middle - upper.begin()), lower.begin() + (last - upper.begin()), LightGrey);
      } else {
        const QRgb fill = ToQColor(color).rgb();
        std::fill(first, last, fill);
        std::fill(lower.begin() + left, lower.begin() + right, fill);
      }
    }
    const int middle = std::clamp(at(middles, row), top, bottom);
    for (int y = top; y < bottom; ++y)
      std::copy(y < middle ? upper.begin() : lower.begin(), y < middle ? upper.end() : lower.end(),
                reinterpret_cast<QRgb*>(cells.scanLine(y)));
  }
  // The ring lies on the outlined cells' own border, so the cells round it stay whole: one
  // window pixel wide, in whole device pixels. Where the square is wider than the view, the
  // sides that fall outside it are not seen.
  const QRgb ring = RingFor(look.RingAgainst);
  const QRect box = RingBox(look);
  const int first = DeviceEdge(box.left(), ratio), last = DeviceEdge(box.left() + box.width(), ratio) - 1;
  const int width = std::max(1, qRound(ratio));
  Fill(cells, QRect(QPoint(first, first), QPoint(last, first + width - 1)), ring);
  Fill(cells, QRect(QPoint(first, last - width + 1), QPoint(last, last)), ring);
  Fill(cells, QRect(QPoint(first, first), QPoint(first + width - 1, last)), ring);
  Fill(cells, QRect(QPoint(last - width + 1, first), QPoint(last, last)), ring);
  cells.setDevicePixelRatio(ratio);
  painter.drawImage(QPointF(0, 0), cells);
  return true;
}

bool ScaleLoupeCells(const ScreenRegion& region, const LoupeLook& look, ScaledLoupeCells& scaled) {
  const int side = LoupeRegionSide(look.View, look.Zoom), radius = side / 2;
  if (!Covers(region, side)) return false;
  scaled.Side = side;
  scaled.Origin = CellsOrigin(look, side);
  scaled.Cells.resize(static_cast<std::size_t>(side) * side);
  scaled.Over.clear();
  // The checker's light quarters first, then its mid grey ones: a colour's rectangles together.
  std::vector<PictureFill> mid;
  const int half = look.Zoom / 2;
  auto cell = scaled.Cells.begin();
  for (int row = 0; row < side; ++row) {
    for (int column = 0; column < side; ++column, ++cell) {
      const TColor color = region.Around(column - radius, row - radius);
      *cell = color == -1 ? LightGrey : ToQColor(color).rgb();
      if (color != -1) continue;
      const int left = scaled.Origin + column * look.Zoom, top = scaled.Origin + row * look.Zoom;
      scaled.Over.push_back({left, top, half, half, LightGrey & 0xFFFFFF});
      scaled.Over.push_back({left + half, top + half, look.Zoom - half, look.Zoom - half, LightGrey & 0xFFFFFF});
      mid.push_back({left + half, top, look.Zoom - half, half, MidGrey & 0xFFFFFF});
      mid.push_back({left, top + half, half, look.Zoom - half, MidGrey & 0xFFFFFF});
    }
  }
  scaled.Over.insert(scaled.Over.end(), mid.begin(), mid.end());
  // The ring, one window pixel wide.
  const std::uint32_t ring = RingFor(look.RingAgainst) & 0xFFFFFF;
  const QRect box = RingBox(look);
  scaled.Over.push_back({box.left(), box.top(), box.width(), 1, ring});
  scaled.Over.push_back({box.left(), box.bottom(), box.width(), 1, ring});
  scaled.Over.push_back({box.left(), box.top(), 1, box.height(), ring});
  scaled.Over.push_back({box.right(), box.top(), 1, box.height(), ring});
  return true;
}

}  // namespace tintscope
