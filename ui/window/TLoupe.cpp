#include "TLoupe.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include "KeepNormalSize.h"
#include "LastFrame.h"
#include "PixelReadout.h"
#include "PlaceBeside.h"
#include "RepaintBatch.h"
#include "ToQColor.h"
#include "WindowFrame.h"

namespace tintscope {

namespace {

// Room left between the loupe and the window it opens beside.
constexpr int Gap = 8;

// A light and a mid grey in 4 x 4 squares: no pixel colour is read into it, and it does not
// pass for black as an unreadable value would.
void PaintChecker(QPainter& painter, const QRect& cell) {
  const int half = TLoupe::Zoom / 2;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      painter.fillRect(cell.x() + x * half, cell.y() + y * half, half, half,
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
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint) {
  setObjectName("Loupe");
  setWindowTitle(QStringLiteral("Tintscope loupe"));
  setFixedSize(ClientSide, ClientSide);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_ShowWithoutActivating);  // the readout's window keeps the keyboard
  setAttribute(Qt::WA_QuitOnClose, false);
}

void TLoupe::Open() {
  if (isVisible()) return;
  const QWidget* owner = parentWidget();
  // The frame a window manager puts round the loupe is not known before it shows: take the
  // owner's, as both are decorated alike.
  const QRect ownerFrame = owner->frameGeometry();
  const QMargins frame(owner->geometry().left() - ownerFrame.left(), owner->geometry().top() - ownerFrame.top(),
                       ownerFrame.right() - owner->geometry().right(), ownerFrame.bottom() - owner->geometry().bottom());
  const QSize frameSize = QSize(ClientSide, ClientSide).grownBy(frame);
  move(PlaceBeside(ownerFrame, frameSize, owner->screen()->availableGeometry(), Gap));
  show();
  // Before the window manager's offer of the focus is handled, in a later event. (Not before
  // show(): a native window made early shows, on X11, as one that takes the focus.)
  MarkNonActivatingWindow(winId());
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
  for (int row = 0; row < ScreenRegion::Side; ++row)
    for (int column = 0; column < ScreenRegion::Side; ++column) {
      const TColor color = region_.Pixels[static_cast<std::size_t>(row * ScreenRegion::Side + column)];
      const QRect cell(column * Zoom, row * Zoom, Zoom, Zoom);
      if (color == -1)
        PaintChecker(painter, cell);
      else
        painter.fillRect(cell, ToQColor(color));
    }
  // The outline lies on the centre block's own border, so the neighbours stay whole.
  const int centre = ScreenRegion::Radius * Zoom;
  const TColor centreColor = region_.Pixels[static_cast<std::size_t>(ScreenRegion::Radius * ScreenRegion::Side +
                                                                     ScreenRegion::Radius)];
  painter.setPen(OutlineFor(centreColor));
  painter.drawRect(centre, centre, Zoom - 1, Zoom - 1);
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
