#include "FrameStyle.h"

#include <QApplication>
#include <QGroupBox>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionFrame>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tintscope {

namespace {

// More looks than a field ever has (focus, an inactive window, a new palette); beyond it the
// store starts again rather than grow.
constexpr std::size_t MaxPanels = 32;

bool Whole(qreal value) { return value == std::floor(value); }

}  // namespace

FrameStyle::PanelKey FrameStyle::KeyOf(const QStyleOptionFrame& option, const QColor& background,
                                        qreal pixelRatio) {
  return PanelKey{static_cast<quint32>(option.state), option.rect.size(), pixelRatio, option.palette.cacheKey(),
                  option.palette.currentColorGroup(), option.direction, option.lineWidth, option.midLineWidth,
                  static_cast<quint32>(option.features), background.rgba()};
}

FrameStyle* FrameStyle::Instance() {
  static QPointer<FrameStyle> instance;
  if (!instance) {
    instance = new FrameStyle;
    instance->setParent(QCoreApplication::instance());
  }
  return instance;
}

FrameStyle::FrameStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void FrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
  if (element == PE_FrameGroupBox && option && painter && DrawGroupBoxFrame(*option, *painter, widget)) return;
  const auto* frame = element == PE_PanelLineEdit ? qstyleoption_cast<const QStyleOptionFrame*>(option) : nullptr;
  if (!frame || !widget || !widget->testAttribute(Qt::WA_OpaquePaintEvent)) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  // A field paints opaquely: its panel starts with its own background, which Qt then need not
  // fill first with a painter of its own. The copy is exact only where the panel covers the
  // whole field with a plain colour and lands on whole device pixels.
  const QBrush& background = widget->palette().brush(widget->backgroundRole());
  const qreal pixelRatio = painter->device() ? painter->device()->devicePixelRatio() : 1;
  const QTransform& device = painter->deviceTransform();
  const bool copyable = background.style() == Qt::SolidPattern && frame->rect == widget->rect() && Whole(pixelRatio) &&
                        device.type() <= QTransform::TxTranslate && Whole(device.dx()) && Whole(device.dy()) &&
                        painter->opacity() == 1 && painter->compositionMode() == QPainter::CompositionMode_SourceOver;
  if (!copyable) {
    painter->fillRect(widget->rect(), background);
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  const PanelKey key = KeyOf(*frame, background.color(), pixelRatio);
  auto found = std::find_if(panels_.cbegin(), panels_.cend(), [&](const auto& panel) { return panel.first == key; });
  if (found == panels_.cend()) {
    if (panels_.size() >= MaxPanels) panels_.clear();
    panels_.emplace_back(key, Panel(*frame, background, *widget, pixelRatio));
    found = std::prev(panels_.cend());
  }
  painter->drawImage(frame->rect.topLeft(), found->second);
}

bool FrameStyle::DrawGroupBoxFrame(const QStyleOption& option, QPainter& painter, const QWidget* widget) const {
  if (baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) return false;
  if (groupBoxFrame_.isNull()) {
    QImageReader reader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"), "png");
    reader.setAutoDetectImageFormat(false);
    groupBoxFrame_ = QPixmap::fromImage(reader.read());
    if (groupBoxFrame_.isNull()) return false;
  }
  // Fusion's measures: the frame starts below the title, 3 pixels down, and its image's
  // 6-pixel border is kept as it is while the middle stretches.
  constexpr int TopMargin = 3;
  constexpr QMargins ImageBorder(6, 6, 6, 6);
  const auto* box = qobject_cast<const QGroupBox*>(widget);
  const int top = box && !box->isCheckable() && box->title().isEmpty()
                      ? TopMargin
                      : qMax(baseStyle()->pixelMetric(PM_ExclusiveIndicatorHeight), option.fontMetrics.height()) + TopMargin;
  qDrawBorderPixmap(&painter, option.rect.adjusted(0, top, 0, 0), ImageBorder, groupBoxFrame_);
  return true;
}

QImage FrameStyle::Panel(const QStyleOptionFrame& option, const QBrush& background, const QWidget& field,
                         qreal pixelRatio) const {
  QImage image(option.rect.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(pixelRatio);
  QPainter painter(&image);
  const QRect area(QPoint(0, 0), option.rect.size());
  painter.fillRect(area, background);
  QStyleOptionFrame local(option);
  local.rect = area;
  QProxyStyle::drawPrimitive(PE_PanelLineEdit, &local, &painter, &field);
  painter.end();
  // On an opaque background the panel has no transparent pixel: without an alpha channel it
  // is copied onto the window rather than blended pixel by pixel, to the same result.
  return background.isOpaque() ? image.convertToFormat(QImage::Format_RGB32) : image;
}

}  // namespace tintscope
