#include "TLoupe.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

#include <utility>

#include "KeepNormalSize.h"
#include "LastFrame.h"
#include "LoupeCells.h"
#include "PlaceBeside.h"
#include "RepaintBatch.h"
#include "WindowFrame.h"

namespace tintscope {

namespace {

// Room left between the loupe and the window it opens beside.
constexpr int Gap = 8;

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
  if (isVisible()) return;
  placement_->Show();
  // Before the window manager's offer of the focus is handled, in a later event. (Not before
  // show(): a native window made early shows, on X11, as one that takes the focus.)
  MarkNonActivatingWindow(winId());
}

void TLoupe::ShowRegion(const ScreenRegion& region) {
  if (closing_) return;
  // A tick that reads a wider square for the inspector shows the loupe its middle.
  if (region.Size > ScreenRegion::Side && region.Pixels.size() == static_cast<std::size_t>(region.Size) * region.Size) {
    ScreenRegion middle{region.Centre, ScreenRegion::Side, {}};
    middle.Pixels.reserve(static_cast<std::size_t>(ScreenRegion::Side) * ScreenRegion::Side);
    for (int row = -ScreenRegion::Radius; row <= ScreenRegion::Radius; ++row)
      for (int column = -ScreenRegion::Radius; column <= ScreenRegion::Radius; ++column)
        middle.Pixels.push_back(region.Around(column, row));
    if (middle != region_) {
      region_ = std::move(middle);
      RepaintBatch::Update(*this);
    }
    return;
  }
  if (region == region_) return;
  region_ = region;
  RepaintBatch::Update(*this);
}

void TLoupe::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const TColor centre = region_.Pixels.empty() ? -1 : region_.Around(0, 0);
  if (!PaintLoupeCells(painter, devicePixelRatioF(), region_, LoupeLook{ClientSide, Zoom, 1, centre}))
    painter.fillRect(rect(), palette().window());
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
