#include "PlatformLog.h"

namespace tintscope {

Q_LOGGING_CATEGORY(PortalLog, "tintscope.portal", QtInfoMsg)

}  // namespace tintscope
