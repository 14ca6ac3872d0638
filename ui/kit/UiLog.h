#pragma once
// What the window's kit says, all of it debug messages (the window itself says nothing to the
// user): QT_LOGGING_RULES="tintscope.ui.debug=true" turns them on.

#include <QLoggingCategory>

namespace tintscope {

Q_DECLARE_LOGGING_CATEGORY(UiLog)

}  // namespace tintscope
