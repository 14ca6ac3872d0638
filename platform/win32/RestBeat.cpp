#include "RestBeat.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>

namespace tintscope {

namespace {

// Windows 10 1803 and later: a timer that keeps its time to the millisecond without raising
// the timer resolution of the whole system.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
constexpr DWORD CREATE_WAITABLE_TIMER_HIGH_RESOLUTION = 0x00000002;
#endif

}  // namespace

// A waitable timer for the beat and an event for the stop, waited on together. A thread's own
// sleep or a condition variable would follow the system's clock interrupt, 15.6 ms unless some
// program asks for better: a 10 ms beat would come every 15 or 31 ms.
struct RestBeat::Waiter {
  HANDLE timer = nullptr;
  HANDLE stopped = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  Waiter() {
    timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    // Before 1803 (or where the flag is unknown) a plain one, which does follow the interrupt.
    if (!timer) timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
  }
  ~Waiter() {
    if (timer) CloseHandle(timer);
    if (stopped) CloseHandle(stopped);
  }
  Waiter(const Waiter&) = delete;
  Waiter& operator=(const Waiter&) = delete;
};

RestBeat::RestBeat(std::chrono::milliseconds interval, std::chrono::steady_clock::time_point began)
    : waiter_(std::make_unique<Waiter>()), interval_(interval), next_(began + interval) {}

RestBeat::~RestBeat() = default;

bool RestBeat::SleepUntil(Waiter& waiter, std::chrono::steady_clock::time_point then, const std::stop_token& stop) {
  const std::stop_callback wake(stop, [event = waiter.stopped] { SetEvent(event); });
  if (stop.stop_requested()) return false;
  const auto left = std::max(std::chrono::steady_clock::duration::zero(), then - std::chrono::steady_clock::now());
  // Negative: a time relative to now, in units of 100 ns.
  LARGE_INTEGER due;
  due.QuadPart = -std::max<LONGLONG>(
      1, static_cast<LONGLONG>(std::chrono::duration_cast<std::chrono::nanoseconds>(left).count() / 100));
  const HANDLE waits[] = {waiter.stopped, waiter.timer};
  if (waiter.timer && SetWaitableTimer(waiter.timer, &due, 0, nullptr, nullptr, FALSE))
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
  else
    WaitForSingleObject(waiter.stopped, static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
  return !stop.stop_requested();
}

}  // namespace tintscope
