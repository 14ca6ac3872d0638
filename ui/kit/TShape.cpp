#include "TShape.h"

#include <QAccessible>
#include <QPainter>

#include "RepaintBatch.h"
#include "ToQColor.h"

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
  const QColor color = ToQColor(brushColor_);
  return QStringLiteral("red %1, green %2, blue %3").arg(color.red()).arg(color.green()).arg(color.blue());
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintOn(painter);
}

void TShape::PaintOn(QPainter& painter) {
  painter.fillRect(rect(), Qt::black);
  painter.fillRect(rect().adjusted(1, 1, -1, -1), ToQColor(brushColor_));
}

}  // namespace tintscope
