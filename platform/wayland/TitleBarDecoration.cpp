// The title bar Qt draws around the program's windows where the Wayland compositor draws none
// (GNOME's does not). Qt 6.4's own draws a maximise button on every window, even one of fixed
// size whose flags ask for none; this one offers only what a window's flags ask for and its
// size allows: close, minimise when asked, maximise only for a window that can grow.
//
// Loaded by Qt as a plugin, only on Wayland, once the entry has named it (PrepareWindowDisplay,
// WaylandPlugins.h).

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QWindow>
#include <QtGui/qpa/qwindowsysteminterface.h>
#include <QtWaylandClient/private/qwaylandabstractdecoration_p.h>
#include <QtWaylandClient/private/qwaylanddecorationplugin_p.h>

#include <optional>
#include <vector>

namespace tintscope {

namespace {

using QtWaylandClient::QWaylandInputDevice;

constexpr int Border = 3;         // around the window, and the edge a resizable one is dragged by
constexpr int TitleHeight = 30;   // the title bar, the top border included
constexpr int ButtonSide = 22;
constexpr int ButtonGap = 4;
constexpr int ButtonsRight = 8;   // from the frame's right edge to the last button
constexpr int TitleLeft = 10;     // from the frame's left edge to the title
constexpr int TitlePixelSize = 14;

enum class Button { Close, Maximize, Minimize };

class TitleBarDecoration final : public QtWaylandClient::QWaylandAbstractDecoration {
 public:
  QMargins margins(MarginsType type = Full) const override {
    return type == ShadowsOnly ? QMargins() : QMargins(Border, TitleHeight, Border, Border);
  }

  bool handleMouse(QWaylandInputDevice* input, const QPointF& local, const QPointF&, Qt::MouseButtons buttons,
                   Qt::KeyboardModifiers) override {
    const bool handled = HandleMouse(input, local, buttons);
    setMouseButtons(buttons);
    return handled;
  }

  bool handleTouch(QWaylandInputDevice*, const QPointF& local, const QPointF&, QEventPoint::State state,
                   Qt::KeyboardModifiers) override {
    if (state != QEventPoint::Pressed) return false;
    const std::optional<Button> button = ButtonAt(local);
    if (button) Press(*button);
    return button.has_value();
  }

 protected:
  void paint(QPaintDevice* device) override {
    const QRect frame = Frame();
    const QPalette palette = QGuiApplication::palette();
    const bool active = window()->isActive();
    QPainter painter(device);
    // The frame only: the window's own contents lie inside it, already drawn.
    painter.setClipRegion(QRegion(frame) - QRegion(frame.marginsRemoved(margins())));
    painter.fillRect(frame, palette.color(active ? QPalette::Active : QPalette::Inactive, QPalette::Window));
    painter.setPen(palette.color(QPalette::Mid));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));

    const QColor ink = palette.color(active ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
    const std::vector<Button> buttons = Buttons();
    QFont font = QGuiApplication::font();
    font.setPixelSize(TitlePixelSize);
    painter.setFont(font);
    painter.setPen(ink);
    const int titleRight = ButtonRect(static_cast<int>(buttons.size()) - 1).left() - ButtonGap;
    const QRect title(TitleLeft, 0, titleRight - TitleLeft, TitleHeight);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(font).elidedText(window()->title(), Qt::ElideRight, title.width()));

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 2));
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
      const QRectF glyph = QRectF(ButtonRect(i)).adjusted(6, 6, -6, -6);
      switch (buttons[i]) {
        case Button::Close:
          painter.drawLine(glyph.topLeft(), glyph.bottomRight());
          painter.drawLine(glyph.bottomLeft(), glyph.topRight());
          break;
        case Button::Maximize:
          painter.drawRect(glyph);
          break;
        case Button::Minimize:
          painter.drawLine(glyph.bottomLeft(), glyph.bottomRight());
          break;
      }
    }
  }

 private:
  // The whole surface: the window and its frame.
  QRect Frame() const { return QRect(QPoint(0, 0), window()->size().grownBy(margins())); }

  bool Resizable() const {
    return window()->minimumSize() != window()->maximumSize() && !(window()->flags() & Qt::MSWindowsFixedSizeDialogHint);
  }

  // From the right: close always, then maximise and minimise as the window asks.
  std::vector<Button> Buttons() const {
    std::vector<Button> buttons{Button::Close};
    const Qt::WindowFlags flags = window()->flags();
    if ((flags & Qt::WindowMaximizeButtonHint) && Resizable()) buttons.push_back(Button::Maximize);
    if (flags & Qt::WindowMinimizeButtonHint) buttons.push_back(Button::Minimize);
    return buttons;
  }

  // The place of the i-th button from the right.
  QRect ButtonRect(int i) const {
    const int right = Frame().width() - ButtonsRight - i * (ButtonSide + ButtonGap);
    return QRect(right - ButtonSide, (TitleHeight - ButtonSide) / 2, ButtonSide, ButtonSide);
  }

  std::optional<Button> ButtonAt(const QPointF& local) const {
    const std::vector<Button> buttons = Buttons();
    for (int i = 0; i < static_cast<int>(buttons.size()); ++i)
      if (QRectF(ButtonRect(i)).contains(local)) return buttons[i];
    return std::nullopt;
  }

  void Press(Button button) {
    switch (button) {
      case Button::Close:
        QWindowSystemInterface::handleCloseEvent(window());
        break;
      case Button::Maximize:
        window()->setWindowStates(window()->windowStates() ^ Qt::WindowMaximized);
        break;
      case Button::Minimize:
        window()->setWindowStates(Qt::WindowMinimized);
        break;
    }
  }

  // True when the pointer is on the frame (the event is the frame's, not the window's).
  bool HandleMouse(QWaylandInputDevice* input, const QPointF& local, Qt::MouseButtons buttons) {
    const QRect frame = Frame();
    if (frame.marginsRemoved(margins()).contains(local.toPoint())) {
      pressed_.reset();
      return false;
    }
    if (Resizable()) {
      Qt::Edges edges;
      if (local.x() < Border) edges |= Qt::LeftEdge;
      if (local.x() >= frame.width() - Border) edges |= Qt::RightEdge;
      if (local.y() < Border) edges |= Qt::TopEdge;
      if (local.y() >= frame.height() - Border) edges |= Qt::BottomEdge;
      if (edges) {
        startResize(input, edges, buttons);
        return true;
      }
    }
    if (local.y() >= TitleHeight) return true;  // the side and bottom borders do nothing more

    const std::optional<Button> button = ButtonAt(local);
    if (isRightClicked(buttons)) {
      showWindowMenu(input);
    } else if (isLeftClicked(buttons)) {
      pressed_ = button;
      if (!button) startMove(input, buttons);
    } else if (isLeftReleased(buttons)) {
      // A button acts when it is let go over, as it was pressed.
      if (button && pressed_ == button) Press(*button);
      pressed_.reset();
    }
    return true;
  }

  std::optional<Button> pressed_;
};

}  // namespace

class TitleBarDecorationPlugin final : public QtWaylandClient::QWaylandDecorationPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QWaylandDecorationFactoryInterface_iid FILE "TitleBarDecoration.json")

 public:
  QtWaylandClient::QWaylandAbstractDecoration* create(const QString&, const QStringList&) override {
    return new TitleBarDecoration;
  }
};

}  // namespace tintscope

#include "TitleBarDecoration.moc"
