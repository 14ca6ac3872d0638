#pragma once
// The style of the window's frames, the read-only fields' and the group box's: the
// application's own, except that
// - the panel of a field that paints opaquely (Qt::WA_OpaquePaintEvent) carries the field's
//   background, and is drawn once per look and then copied. A field repaints at every change
//   of its text, up to a hundred times a second; drawing its antialiased frame afresh each
//   time cost more than everything else in a tick together.
// - Fusion's group box frame is drawn from its image read as the PNG it is. Fusion reads it
//   by name, and Qt's image reader, not told the format, loads every image format plugin to
//   ask whether it knows the file: libraries the start-up need not load.

#include <QImage>
#include <QPixmap>
#include <QProxyStyle>

#include <utility>
#include <vector>

class QStyleOptionFrame;

namespace tintscope {

class FrameStyle : public QProxyStyle {
 public:
  // The one instance the fields and the group box share, made with the application and ended
  // with it.
  static FrameStyle* Instance();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;

 private:
  // Draws a group box's frame as Fusion does; false (nothing drawn) under another style.
  bool DrawGroupBoxFrame(const QStyleOption& option, QPainter& painter, const QWidget* widget) const;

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

  FrameStyle();
  static PanelKey KeyOf(const QStyleOptionFrame& option, const QColor& background, qreal pixelRatio);
  // The panel as the base style draws it over the field's background.
  QImage Panel(const QStyleOptionFrame& option, const QBrush& background, const QWidget& field, qreal pixelRatio) const;

  // A field has few looks (focused or not, an active window or not): a short list is quickest.
  mutable std::vector<std::pair<PanelKey, QImage>> panels_;
  mutable QPixmap groupBoxFrame_;  // read at the first group box drawn
};

}  // namespace tintscope
