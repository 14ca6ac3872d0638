#include "WaylandLog.h"

namespace tintscope {

// Warnings and above by default; the steps are debug messages.
Q_LOGGING_CATEGORY(WaylandLog, "tintscope.wayland", QtWarningMsg)

}  // namespace tintscope
