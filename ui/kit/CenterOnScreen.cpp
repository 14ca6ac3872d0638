#include "CenterOnScreen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace tintscope {

void CenterOnScreen(QWidget& window) {
  const QWidget* owner = window.parentWidget();
  const QScreen* screen = owner ? owner->window()->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  window.ensurePolished();
  window.adjustSize();
  // The native window made first: Windows then gives the frame's size, and the whole window,
  // frame and all, goes in the middle. A window manager adds its frame only once the window
  // shows, so there the client area goes in the middle. (Not winId(): it marks the window as
  // one that must be native, which makes every control of its owner a native window of its
  // own, and the owner's repaints then land under them.)
  window.createWinId();
  QRect frame(QPoint(0, 0), window.frameGeometry().size());
  frame.moveCenter(screen->geometry().center());
  window.move(frame.topLeft());
}

}  // namespace tintscope
