#include "AppLog.h"

namespace tintscope {

// Info and above by default: those are the lines for the user.
Q_LOGGING_CATEGORY(AppLog, "tintscope.app", QtInfoMsg)

}  // namespace tintscope
