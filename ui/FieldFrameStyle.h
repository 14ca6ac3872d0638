#pragma once
// The read-only fields' style: the application's own, except that the panel of a field that
// paints opaquely (Qt::WA_OpaquePaintEvent) carries the field's background, and is drawn once
// per look and then copied. A field repaints at every
// change of its text, up to a hundred times a second; drawing its antialiased frame afresh
// each time cost more than everything else in a tick together.

#include <QImage>
#include <QProxyStyle>

#include <utility>
#include <vector>

class QStyleOptionFrame;

namespace tintscope {

class FieldFrameStyle : public QProxyStyle {
 public:
  // The one instance the fields share, made with the application and ended with it.
  static FieldFrameStyle* Instance();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

 private:
  // Everything a panel and the background under it depend on.
  struct PanelKey {
    quint32 State;
    QSize Size;
    qreal PixelRatio;
    qint64 Palette;
    int ColorGroup;
    int Direction;
    int LineWidth;
    int MidLineWidth;
    quint32 Features;
    QRgb Background;

    bool operator==(const PanelKey&) const = default;
  };

  FieldFrameStyle();
  static PanelKey KeyOf(const QStyleOptionFrame& option, const QColor& background, qreal pixelRatio);
  // The panel as the base style draws it over the field's background.
  QImage Panel(const QStyleOptionFrame& option, const QBrush& background, const QWidget& field, qreal pixelRatio) const;

  // A field has few looks (focused or not, an active window or not): a short list is quickest.
  mutable std::vector<std::pair<PanelKey, QImage>> panels_;
};

}  // namespace tintscope
