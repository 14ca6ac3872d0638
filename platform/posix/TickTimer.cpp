#include "TickTimer.h"

namespace tintscope {

// X11 and Wayland have no timer of their own for a program: the toolkit's, in its event loop,
// is the one there.
bool HasTickTimer() { return false; }

std::uintptr_t StartTickTimer(std::uint32_t, TickTimerTick, void*) { return 0; }

void StopTickTimer(std::uintptr_t) {}

}  // namespace tintscope
