#include "WindowDisplay.h"

namespace tintscope {

// Qt draws X11 windows in shared memory or through the X server as they are: nothing to choose.
void PrepareWindowDisplay() {}

}  // namespace tintscope
