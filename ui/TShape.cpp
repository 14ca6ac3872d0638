#include "TShape.h"

#include <QAccessible>
#include <QPainter>

#include "PixelReadout.h"
#include "RepaintBatch.h"

namespace tintscope {

TShape::TShape(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAccessibleName(QStringLiteral("Colour"));
}

void TShape::SetBrushColor(TColor color) {
  if (color == brushColor_) return;
  brushColor_ = color;
  RepaintBatch::Update(*this);
  if (QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
  }
}

QString TShape::Description() const {
  const std::uint32_t rgb = ResolveColor(brushColor_);
  return QStringLiteral("red %1, green %2, blue %3").arg(rgb & 0xFF).arg((rgb >> 8) & 0xFF).arg((rgb >> 16) & 0xFF);
}

void TShape::paintEvent(QPaintEvent*) {
  const std::uint32_t rgb = ResolveColor(brushColor_);
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  painter.fillRect(rect().adjusted(1, 1, -1, -1), QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
}

}  // namespace tintscope
