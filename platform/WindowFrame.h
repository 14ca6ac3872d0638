#pragma once
// What the window manager is told about the main window beyond what the toolkit says.

#include <cstdint>

namespace tintscope {

// Tells the window manager that the top-level window (the toolkit's native id) can be
// neither resized nor maximised, so it offers no maximise button and no resize handles.
// Call once the native window exists, before it is first shown.
void MarkFixedSizeWindow(std::uintptr_t window);

}  // namespace tintscope
