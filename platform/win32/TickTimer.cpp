#include "TickTimer.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <mmsystem.h>

#include <atomic>
#include <map>
#include <memory>

namespace tintscope {

namespace {

// Posted to the timers' window, wParam the timer's id; a window timer's WM_TIMER carries the
// same id.
constexpr UINT TickMessage = WM_APP + 0x7154;

struct Timer {
  HWND window = nullptr;
  std::uintptr_t id = 0;
  TickTimerTick tick = nullptr;
  void* context = nullptr;
  UINT multimedia = 0;              // the multimedia timer, or 0 where a window timer ticks
  bool finerClock = false;          // it asked for the millisecond clock (timeBeginPeriod)
  std::atomic<bool> posted{false};  // a tick of it waits in the queue
  bool ticking = false;             // its tick runs
};

// The running timers by id. Only the thread that runs them uses this; the multimedia timer's
// thread reads a timer's window and id, and its posted flag, and nothing once it is stopped.
std::map<std::uintptr_t, std::unique_ptr<Timer>>& Running() {
  static std::map<std::uintptr_t, std::unique_ptr<Timer>> running;
  return running;
}

// On the multimedia timer's thread, at every interval.
void CALLBACK Beat(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* timer = reinterpret_cast<Timer*>(user);
  // One tick waiting is enough: a thread too busy to take it takes one, not every one it missed.
  if (!timer->posted.exchange(true) && !::PostMessageW(timer->window, TickMessage, timer->id, 0)) timer->posted = false;
}

void RunTick(std::uintptr_t id) {
  const auto found = Running().find(id);
  if (found == Running().end()) return;  // stopped since it was posted
  Timer& timer = *found->second;
  timer.posted = false;
  if (timer.ticking) return;  // a message loop inside its own tick
  timer.ticking = true;
  timer.tick(timer.context);
  // The tick may have stopped its timer.
  if (const auto still = Running().find(id); still != Running().end()) still->second->ticking = false;
}

LRESULT CALLBACK TimerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == TickMessage || message == WM_TIMER) {
    RunTick(static_cast<std::uintptr_t>(wParam));
    return 0;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

// A message-only window of the thread that starts the first timer: it shows nowhere and no
// window list holds it.
HWND TimerWindow() {
  static const HWND window = [] {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = TimerWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"TintscopeTickTimer";
    if (!::RegisterClassW(&windowClass)) return HWND{};
    return ::CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, nullptr);
  }();
  return window;
}

std::uintptr_t lastId = 0;

}  // namespace

bool HasTickTimer() { return true; }

std::uintptr_t StartTickTimer(std::uint32_t interval, TickTimerTick tick, void* context) {
  const HWND window = TimerWindow();
  if (!window || interval == 0) return 0;
  auto timer = std::make_unique<Timer>();
  timer->window = window;
  timer->id = ++lastId;
  timer->tick = tick;
  timer->context = context;
  // From 10 ms a window timer: the system makes its WM_TIMER itself when it is due, with no
  // thread of the program's woken in between. Kept to the millisecond as the toolkit's precise
  // timer is: coalesced with no other timer, and the millisecond clock asked for while it runs
  // (as the multimedia timer asks for it). Under 10 ms, which a window timer rounds up to 10,
  // the multimedia timer that the toolkit's precise timer uses, posting each tick to the window.
  bool windowTimer = false;
  if (interval >= USER_TIMER_MINIMUM) {
    windowTimer = ::SetCoalescableTimer(window, timer->id, interval, nullptr, TIMERV_NO_COALESCING) != 0;
    if (windowTimer) timer->finerClock = ::timeBeginPeriod(1) == TIMERR_NOERROR;
  } else {
    timer->multimedia = ::timeSetEvent(interval, 1, Beat, reinterpret_cast<DWORD_PTR>(timer.get()),
                                       TIME_PERIODIC | TIME_CALLBACK_FUNCTION | TIME_KILL_SYNCHRONOUS);
    // Out of multimedia timers, the toolkit too takes a window timer, at 10 ms.
    windowTimer = timer->multimedia == 0 && ::SetTimer(window, timer->id, interval, nullptr) != 0;
  }
  if (timer->multimedia == 0 && !windowTimer) return 0;
  const std::uintptr_t id = timer->id;
  Running()[id] = std::move(timer);
  return id;
}

void StopTickTimer(std::uintptr_t id) {
  const auto found = Running().find(id);
  if (found == Running().end()) return;
  Timer& timer = *found->second;
  // Once it returns, no beat of it runs or will run; a tick posted before finds it gone.
  if (timer.multimedia != 0)
    ::timeKillEvent(timer.multimedia);
  else
    ::KillTimer(timer.window, timer.id);
  if (timer.finerClock) ::timeEndPeriod(1);
  Running().erase(found);
}

}  // namespace tintscope
