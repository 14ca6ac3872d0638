#include "PlatformLog.h"

namespace tintscope {

Q_LOGGING_CATEGORY(LinuxLog, "tintscope.linux", QtInfoMsg)

}  // namespace tintscope
