#include "WindowFrame.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace tintscope {

// On Windows the toolkit's own style does it: no maximise button in the window's flags, and its
// fixed-size hint, which gives a thin border that does not size.
void MarkFixedSizeWindow(std::uintptr_t) {}

// Qt shows such a window with SW_SHOWNOACTIVATE, which a window manager under Wine overrules when
// it hands the new window the focus; a window that takes no activation refuses it there too.
void MarkNonActivatingWindow(std::uintptr_t window) {
  const HWND handle = reinterpret_cast<HWND>(window);
  SetWindowLongPtrW(handle, GWL_EXSTYLE, GetWindowLongPtrW(handle, GWL_EXSTYLE) | WS_EX_NOACTIVATE);
}

}  // namespace tintscope
