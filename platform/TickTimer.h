#pragma once
// A periodic timer of the platform's own, where one costs the window's thread less than the
// toolkit's precise timer. On Windows: the multimedia timer the toolkit's precise timer uses,
// to the millisecond at every interval, but its ticks posted straight to a window of this timer
// on the thread that started it, so that any message loop on that thread (a modal dialog's too)
// runs them; the toolkit posts each as an event of its own instead, and its loop then sets and
// kills a system timer at every tick to deliver it. Elsewhere there is none, and the toolkit's
// timer serves.

#include <cstdint>

namespace tintscope {

using TickTimerTick = void (*)(void* context);

// Whether this platform has such a timer.
bool HasTickTimer();

// Starts one on the calling thread: tick(context) is called from that thread's message loop
// every interval milliseconds (1 or more), never while one of its ticks runs, and a tick the
// thread was too busy to take is not made up later. Returns its id, never the same twice, or 0
// when the system refuses. Started, ticked and stopped on one thread.
std::uintptr_t StartTickTimer(std::uint32_t interval, TickTimerTick tick, void* context);

// Stops a timer that StartTickTimer started (also from inside its own tick): no tick of it
// comes after.
void StopTickTimer(std::uintptr_t timer);

}  // namespace tintscope
