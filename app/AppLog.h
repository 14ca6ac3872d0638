#pragma once
// What the program entry and the line readout say: the one-line messages on stderr (info and
// warnings), through the handler of MessageLines.h.

#include <QLoggingCategory>

namespace tintscope {

Q_DECLARE_LOGGING_CATEGORY(AppLog)

}  // namespace tintscope
