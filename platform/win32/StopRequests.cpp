#include "StopRequests.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <windows.h>

namespace tintscope {

namespace {

// Console control events arrive on a thread of their own; the call is queued to the event loop.
std::function<void()>* stopCall = nullptr;

BOOL WINAPI OnConsoleControl(DWORD) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] { (*stopCall)(); }, Qt::QueuedConnection);
  return TRUE;
}

}  // namespace

struct StopRequests::Hook {
  std::function<void()> onStop;
};

StopRequests::StopRequests(std::function<void()> onStop) : hook_(std::make_unique<Hook>(Hook{std::move(onStop)})) {
  stopCall = &hook_->onStop;
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

StopRequests::~StopRequests() {
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  stopCall = nullptr;
}

}  // namespace tintscope
