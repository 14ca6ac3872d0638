#include "TLoupe.h"

#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

#include "KeepNormalSize.h"
#include "LastFrame.h"
#include "PixelReadout.h"
#include "PlaceBeside.h"
#include "RepaintBatch.h"
#include "ToQColor.h"

namespace tintscope {

namespace {

// Room left between the loupe and the window it opens beside.
constexpr int Gap = 8;

// The device pixel on which an edge offset pixels of the window's from its corner falls.
int DeviceEdge(int offset, qreal ratio) { return qRound(offset * ratio); }

// A light and a mid grey in quarters of the cell: no pixel colour is read into it, and it does
// not pass for black as an unreadable value would. The cell spans device pixels [left, right)
// and [top, bottom); its quarters meet at its middle.
void PaintChecker(QPainter& painter, int left, int top, int right, int bottom, int middleX, int middleY) {
  const int xs[] = {left, middleX, right}, ys[] = {top, middleY, bottom};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      painter.fillRect(QRect(QPoint(xs[x], ys[y]), QPoint(xs[x + 1] - 1, ys[y + 1] - 1)),
                       (x + y) % 2 == 0 ? QColor(204, 204, 204) : QColor(153, 153, 153));
}

// Black on light colours, white on dark ones, by the colour's luma.
QColor OutlineFor(TColor color) {
  if (color == -1) return Qt::black;  // on the checker
  const QColor fill = ToQColor(color);
  return 299 * fill.red() + 587 * fill.green() + 114 * fill.blue() >= 128000 ? Qt::black : Qt::white;
}

}  // namespace

TLoupe::TLoupe(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      placement_(new BesideOwner(*this, Gap)) {
  setObjectName("Loupe");
  // Short enough for the title bar of a window 120 pixels wide.
  setWindowTitle(QStringLiteral("Loupe"));
  setFixedSize(ClientSide, ClientSide);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_ShowWithoutActivating);  // the readout's window keeps the keyboard
  setAttribute(Qt::WA_QuitOnClose, false);
}

void TLoupe::Open() {
  if (!isVisible()) placement_->Show();
}

void TLoupe::ShowRegion(const ScreenRegion& region) {
  if (closing_ || region == region_) return;
  region_ = region;
  RepaintBatch::Update(*this);
}

void TLoupe::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (region_.Pixels.size() != static_cast<std::size_t>(ScreenRegion::Side * ScreenRegion::Side)) {
    painter.fillRect(rect(), palette().window());
    return;
  }
  // Drawn in the device's pixels, onto an image of them: at a ratio of 1.5 a cell's edges in the
  // window's pixels fall between the device's, and a pen one pixel wide straddles the edge it is
  // drawn on at any ratio above 1.
  const qreal ratio = devicePixelRatioF();
  QImage cells(DeviceEdge(ClientSide, ratio), DeviceEdge(ClientSide, ratio), QImage::Format_RGB32);
  QPainter device(&cells);
  int edges[ScreenRegion::Side + 1], middles[ScreenRegion::Side];
  for (int i = 0; i <= ScreenRegion::Side; ++i) edges[i] = DeviceEdge(i * Zoom, ratio);
  for (int i = 0; i < ScreenRegion::Side; ++i) middles[i] = DeviceEdge(i * Zoom + Zoom / 2, ratio);
  for (int row = 0; row < ScreenRegion::Side; ++row)
    for (int column = 0; column < ScreenRegion::Side; ++column) {
      const TColor color = region_.Pixels[static_cast<std::size_t>(row * ScreenRegion::Side + column)];
      const int left = edges[column], top = edges[row], right = edges[column + 1], bottom = edges[row + 1];
      if (color == -1)
        PaintChecker(device, left, top, right, bottom, middles[column], middles[row]);
      else
        device.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)), ToQColor(color));
    }
  // The outline lies on the centre cell's own border, so the neighbours stay whole: a ring one
  // window pixel wide, in whole device pixels.
  const TColor centreColor = region_.Pixels[static_cast<std::size_t>(ScreenRegion::Radius * ScreenRegion::Side +
                                                                     ScreenRegion::Radius)];
  const QColor outline = OutlineFor(centreColor);
  const int first = edges[ScreenRegion::Radius], last = edges[ScreenRegion::Radius + 1] - 1;
  const int width = std::max(1, qRound(ratio));
  device.fillRect(QRect(QPoint(first, first), QPoint(last, first + width - 1)), outline);
  device.fillRect(QRect(QPoint(first, last - width + 1), QPoint(last, last)), outline);
  device.fillRect(QRect(QPoint(first, first), QPoint(first + width - 1, last)), outline);
  device.fillRect(QRect(QPoint(last - width + 1, first), QPoint(last, last)), outline);
  device.end();
  cells.setDevicePixelRatio(ratio);
  painter.drawImage(QPointF(0, 0), cells);
}

void TLoupe::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TLoupe::closeEvent(QCloseEvent* event) {
  // What it shows stays as it is until it has gone, the main window's ticks notwithstanding.
  closing_ = true;
  LetLastFrameLand(*this);
  closing_ = false;
  QWidget::closeEvent(event);
}

void TLoupe::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) KeepNormalSize(*this);
}

}  // namespace tintscope
