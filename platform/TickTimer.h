#pragma once
// A periodic timer of the platform's own, where one costs the window's thread less than the
// toolkit's precise timer. On Windows, ticks that any message loop on the starting thread runs
// (a modal dialog's too), kept to the millisecond at every interval: from 10 ms a window timer
// whose WM_TIMER the system makes when it is due, under 10 ms the multimedia timer the
// toolkit's precise timer uses, its ticks posted straight to a window of this timer. The
// toolkit's precise timer is that multimedia timer at every interval, posting each tick as an
// event of its own, and its loop then sets and kills a system timer to deliver it: under Wine,
// a thread woken and three more requests to the Wine server a tick. Elsewhere there is none,
// and the toolkit's timer serves.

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
