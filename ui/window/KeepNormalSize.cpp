#include "KeepNormalSize.h"

#include <QWidget>

namespace tintscope {

void KeepNormalSize(QWidget& window) {
  constexpr Qt::WindowStates grown = Qt::WindowMaximized | Qt::WindowFullScreen;
  const Qt::WindowStates states = window.windowState();
  if (states & grown) window.setWindowState(states & ~grown);
}

}  // namespace tintscope
