#include "ApplicationIcon.h"

#include "tintscope.xpm"

namespace tintscope {

QImage ApplicationIcon() { return QImage(tintscope_xpm); }

}  // namespace tintscope
