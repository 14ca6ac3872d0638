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
#ifdef Q_OS_WIN
  // Windows gives the frame's size as soon as the native window exists: the whole window,
  // frame and all, goes in the middle. Elsewhere the window manager adds the frame only once
  // the window shows, and the client area goes in the middle.
  window.winId();
#endif
  QRect frame(QPoint(0, 0), window.frameGeometry().size());
  frame.moveCenter(screen->geometry().center());
  window.move(frame.topLeft());
}

}  // namespace tintscope
