#include "TTimer.h"

#include <QAbstractEventDispatcher>
#include <QMetaObject>
#include <QTimerEvent>

#include <algorithm>
#include <stop_token>

#include "ErrorHook.h"
#include "RestBeat.h"
#include "TickTimer.h"

namespace tintscope {

TTimer::TTimer(QObject* owner) : QObject(owner) {}

TTimer::~TTimer() {
  // (Qt ends its own timers with the object, the platform's are ended here.)
  if (tickTimer_ != 0) StopTickTimer(tickTimer_);
}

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

std::chrono::milliseconds TTimer::PlatformInterval() const {
  return std::chrono::milliseconds(std::min(interval_, PlatformMaximum));
}

void TTimer::Stop() {
  rest_ = {};  // a resting thread is asked to stop, and waited for
  if (timerId_ != 0) {
    killTimer(timerId_);
    timerId_ = 0;
  }
  if (tickTimer_ != 0) {
    StopTickTimer(tickTimer_);
    tickTimer_ = 0;
  }
}

void TTimer::UpdateTimer() {
  Stop();
  if (!enabled_ || interval_ == 0 || !onTimer_) return;
  if (HasTickTimer()) {
    tickTimer_ = refuseStarts_ ? 0 : StartTickTimer(static_cast<std::uint32_t>(PlatformInterval().count()), PlatformTick, this);
    lastBeat_ = std::chrono::steady_clock::now();
  } else {
    timerId_ = refuseStarts_ ? 0 : startTimer(PlatformInterval(), Qt::PreciseTimer);
  }
  if (timerId_ == 0 && tickTimer_ == 0) throw ETimerError("Not enough timers available");
}

int TTimer::RemainingTime() const {
  if (Resting()) {
    const auto rested = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - restBegan_);
    return static_cast<int>((PlatformInterval() - rested % PlatformInterval()).count());
  }
  if (tickTimer_ != 0) {
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - lastBeat_);
    return static_cast<int>(std::max(PlatformInterval() - since, std::chrono::milliseconds(0)).count());
  }
  if (timerId_ == 0) return -1;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
  return dispatcher ? dispatcher->remainingTime(timerId_) : -1;
}

void TTimer::Rest(ChangeCheck changed) {
  if (!Ticking() || !changed) return;
  Stop();  // a rest begun anew replaces the one before
  const std::uint64_t rest = ++rests_;
  restBegan_ = std::chrono::steady_clock::now();
  rest_ = std::jthread([this, rest, interval = PlatformInterval(), began = restBegan_,
                        changed = std::move(changed)](const std::stop_token& stop) {
    // The beat of the platform timer: a check one interval after another, a late one starting
    // the beat again from when it was made rather than catching up.
    RestBeat beat(interval, began);
    while (beat.Wait(stop)) {
      bool change = true;
      try {
        change = changed();
      } catch (...) {
        // A check that fails cannot promise that nothing changed: the tick will see.
      }
      if (change) {
        QMetaObject::invokeMethod(this, [this, rest] { Woken(rest); }, Qt::QueuedConnection);
        return;
      }
    }
  });
}

void TTimer::EndRest() {
  if (Resting()) UpdateTimer();
}

void TTimer::Woken(std::uint64_t rest) {
  if (!Resting() || rest != rests_) return;
  RunHandler([this] {
    UpdateTimer();
    onTimer_(this);
  });
}

void TTimer::PlatformTick(void* timer) {
  auto* self = static_cast<TTimer*>(timer);
  self->lastBeat_ = std::chrono::steady_clock::now();
  RunHandler([self] { self->onTimer_(self); });
}

void TTimer::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timerId_) return;
  RunHandler([this] { onTimer_(this); });
}

}  // namespace tintscope
