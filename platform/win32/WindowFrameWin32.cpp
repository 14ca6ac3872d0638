#include "WindowFrame.h"

namespace tintscope {

// On Windows the toolkit's window style already leaves out the maximise box and the sizing
// border for a fixed-size window without a maximise button: nothing to add.
void MarkFixedSizeWindow(std::uintptr_t) {}

}  // namespace tintscope
