#include "StopRequests.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdlib>

#include <windows.h>

namespace tintscope {

namespace {

// Console control events arrive on a thread of their own, and so does the launcher's event; the
// call is queued to the event loop.
std::function<void()>* stopCall = nullptr;

void QueueStop() {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { (*stopCall)(); }, Qt::QueuedConnection);
}

BOOL WINAPI OnConsoleControl(DWORD) {
  QueueStop();
  return TRUE;
}

void CALLBACK OnLauncherStop(void*, BOOLEAN) { QueueStop(); }

// Started from a prompt through tintscope.com, this GUI program is no member of the console:
// Ctrl+C reaches the launcher, which sets the event it named here.
HANDLE LauncherStopEvent() {
  const char* value = std::getenv("TINTSCOPE_STOP_EVENT");
  if (!value || !*value) return nullptr;
  char* end = nullptr;
  const unsigned long long handle = std::strtoull(value, &end, 10);
  if (*end != '\0' || handle == 0) return nullptr;
  return reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle));
}

}  // namespace

struct StopRequests::Hook {
  std::function<void()> onStop;
  HANDLE launcherWait = nullptr;
};

StopRequests::StopRequests(std::function<void()> onStop) : hook_(std::make_unique<Hook>(Hook{std::move(onStop)})) {
  stopCall = &hook_->onStop;
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  if (const HANDLE event = LauncherStopEvent())
    RegisterWaitForSingleObject(&hook_->launcherWait, event, OnLauncherStop, nullptr, INFINITE, WT_EXECUTEONLYONCE);
}

StopRequests::~StopRequests() {
  // Waits for a callback under way, which still reads stopCall.
  if (hook_->launcherWait) UnregisterWaitEx(hook_->launcherWait, INVALID_HANDLE_VALUE);
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  stopCall = nullptr;
}

}  // namespace tintscope
