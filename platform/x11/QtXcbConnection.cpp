#include "QtXcbConnection.h"

#include <QGuiApplication>

namespace tintscope {

xcb_connection_t* QtXcbConnection() {
  if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

}  // namespace tintscope
