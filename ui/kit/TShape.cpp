#include "TShape.h"

#include <QAccessible>
#include <QPainter>

#include <algorithm>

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

bool TShape::PaintInto(QImage& image, QPoint at) {
  const QImage::Format format = image.format();
  if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
      format != QImage::Format_ARGB32_Premultiplied)
    return false;
  const int ratio = static_cast<int>(image.devicePixelRatio());
  const QRect whole(at, size() * ratio);
  if (ratio != image.devicePixelRatio() || !image.rect().contains(whole) || width() < 3 || height() < 3) return false;
  const QRect inside = whole.adjusted(ratio, ratio, -ratio, -ratio);
  const QRgb outline = qRgb(0, 0, 0);
  const QColor color = ToQColor(brushColor_);
  if (color.alpha() != 255) return false;
  const QRgb fill = color.rgb();
  uchar* bits = image.bits();
  for (int y = whole.top(); y <= whole.bottom(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * image.bytesPerLine());
    if (y < inside.top() || y > inside.bottom()) {
      std::fill(row + whole.left(), row + whole.right() + 1, outline);
    } else {
      std::fill(row + whole.left(), row + inside.left(), outline);
      std::fill(row + inside.left(), row + inside.right() + 1, fill);
      std::fill(row + inside.right() + 1, row + whole.right() + 1, outline);
    }
  }
  return true;
}

}  // namespace tintscope
