#include "WindowFrame.h"

namespace tintscope {

// On Windows the toolkit's own style does it: no maximise button in the window's flags, and its
// fixed-size hint, which gives a thin border that does not size.
void MarkFixedSizeWindow(std::uintptr_t) {}

}  // namespace tintscope
