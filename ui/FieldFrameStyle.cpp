#include "FieldFrameStyle.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tintscope {

namespace {

// More looks than a field ever has (focus, an inactive window, a new palette); beyond it the
// store starts again rather than grow.
constexpr std::size_t MaxPanels = 32;

bool Whole(qreal value) { return value == std::floor(value); }

}  // namespace

FieldFrameStyle::PanelKey FieldFrameStyle::KeyOf(const QStyleOptionFrame& option, const QColor& background,
                                                  qreal pixelRatio) {
  return PanelKey{static_cast<quint32>(option.state), option.rect.size(), pixelRatio, option.palette.cacheKey(),
                  option.palette.currentColorGroup(), option.direction, option.lineWidth, option.midLineWidth,
                  static_cast<quint32>(option.features), background.rgba()};
}

FieldFrameStyle* FieldFrameStyle::Instance() {
  static QPointer<FieldFrameStyle> instance;
  if (!instance) {
    instance = new FieldFrameStyle;
    instance->setParent(QCoreApplication::instance());
  }
  return instance;
}

FieldFrameStyle::FieldFrameStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void FieldFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                    const QWidget* widget) const {
  // The copy is exact only where the panel covers the whole field, over its own opaque
  // background, and lands on whole device pixels.
  const auto* frame = element == PE_PanelLineEdit ? qstyleoption_cast<const QStyleOptionFrame*>(option) : nullptr;
  const QBrush& background = widget ? widget->palette().brush(widget->backgroundRole()) : QBrush();
  const qreal pixelRatio = painter->device() ? painter->device()->devicePixelRatio() : 1;
  const QTransform& device = painter->deviceTransform();
  const bool copyable = frame && widget && widget->autoFillBackground() && background.style() == Qt::SolidPattern &&
                        frame->rect == widget->rect() && Whole(pixelRatio) &&
                        device.type() <= QTransform::TxTranslate && Whole(device.dx()) && Whole(device.dy()) &&
                        painter->opacity() == 1 && painter->compositionMode() == QPainter::CompositionMode_SourceOver;
  if (!copyable) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  const PanelKey key = KeyOf(*frame, background.color(), pixelRatio);
  const auto found = std::find_if(panels_.cbegin(), panels_.cend(), [&](const auto& panel) { return panel.first == key; });
  if (found != panels_.cend()) {
    painter->drawImage(frame->rect.topLeft(), found->second);
    return;
  }
  if (panels_.size() >= MaxPanels) panels_.clear();
  panels_.emplace_back(key, Panel(*frame, *widget, pixelRatio));
  painter->drawImage(frame->rect.topLeft(), panels_.back().second);
}

QImage FieldFrameStyle::Panel(const QStyleOptionFrame& option, const QWidget& field, qreal pixelRatio) const {
  QImage image(option.rect.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(pixelRatio);
  QPainter painter(&image);
  const QRect area(QPoint(0, 0), option.rect.size());
  // What Qt fills a field with before its paint event, then the panel over it.
  painter.fillRect(area, field.palette().brush(field.backgroundRole()));
  QStyleOptionFrame local(option);
  local.rect = area;
  QProxyStyle::drawPrimitive(PE_PanelLineEdit, &local, &painter, &field);
  return image;
}

}  // namespace tintscope
