#include "TShape.h"

#include <QPainter>

#include "PixelReadout.h"

namespace tintscope {

TShape::TShape(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(QStringLiteral("Colour"));
  Describe();
}

void TShape::SetBrushColor(TColor color) {
  if (color == brushColor_) return;
  brushColor_ = color;
  update();
  Describe();
}

void TShape::Describe() {
  const std::uint32_t rgb = ResolveColor(brushColor_);
  setAccessibleDescription(QStringLiteral("red %1, green %2, blue %3").arg(rgb & 0xFF).arg((rgb >> 8) & 0xFF).arg((rgb >> 16) & 0xFF));
}

void TShape::paintEvent(QPaintEvent*) {
  const std::uint32_t rgb = ResolveColor(brushColor_);
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  painter.fillRect(rect().adjusted(1, 1, -1, -1), QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
}

}  // namespace tintscope
