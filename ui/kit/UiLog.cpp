#include "UiLog.h"

namespace tintscope {

Q_LOGGING_CATEGORY(UiLog, "tintscope.ui", QtInfoMsg)

}  // namespace tintscope
