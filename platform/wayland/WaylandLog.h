#pragma once
// The portal's and the capture's steps, for whoever wants to see them:
// QT_LOGGING_RULES="tintscope.wayland.debug=true" turns them on.

#include <QLoggingCategory>

namespace tintscope {

Q_DECLARE_LOGGING_CATEGORY(WaylandLog)

}  // namespace tintscope
