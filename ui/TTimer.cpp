#include "TTimer.h"

#include <QAbstractEventDispatcher>
#include <QTimerEvent>

#include <algorithm>

#include "ErrorHook.h"

namespace tintscope {

TTimer::TTimer(QObject* owner) : QObject(owner) {}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(std::uint32_t interval) {
  if (interval == interval_) return;
  interval_ = interval;
  UpdateTimer();
}

void TTimer::SetOnTimer(Handler handler) {
  onTimer_ = std::move(handler);
  UpdateTimer();
}

void TTimer::UpdateTimer() {
  if (timerId_ != 0) {
    killTimer(timerId_);
    timerId_ = 0;
  }
  if (!enabled_ || interval_ == 0 || !onTimer_) return;
  const int milliseconds = static_cast<int>(std::min(interval_, PlatformMaximum));
  timerId_ = refuseStarts_ ? 0 : startTimer(milliseconds, Qt::PreciseTimer);
  if (timerId_ == 0) throw ETimerError("Not enough timers available");
}

int TTimer::RemainingTime() const {
  if (timerId_ == 0) return -1;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
  return dispatcher ? dispatcher->remainingTime(timerId_) : -1;
}

void TTimer::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timerId_) return;
  RunHandler([this] { onTimer_(this); });
}

}  // namespace tintscope
