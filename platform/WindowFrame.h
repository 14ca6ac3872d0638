#pragma once
// What the window manager is told about the main window beyond what the toolkit says.

#include <cstdint>

namespace tintscope {

// Tells the window manager that the top-level window (the toolkit's native id) can be
// neither resized nor maximised, so it offers no maximise button and no resize handles.
// Call once the native window exists, before it is first shown.
void MarkFixedSizeWindow(std::uintptr_t window);

// Tells the system that the top-level window (the toolkit's native id) is never to be made the
// active one, neither as it shows nor when clicked: the active window keeps the keyboard. Where
// the toolkit's own "show without activating" suffices, this does nothing.
void MarkNonActivatingWindow(std::uintptr_t window);

}  // namespace tintscope
