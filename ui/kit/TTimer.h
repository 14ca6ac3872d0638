#pragma once
// A timer component. It ticks only while Enabled is true, Interval is not 0 and a tick
// handler is attached. Assigning a property its current value does nothing; a new value is
// recorded, the platform timer stopped and, when it may tick, started again, so the next
// tick comes one full interval after the change. When the platform refuses to start it,
// ETimerError("Not enough timers available") is raised after the value has been recorded.
//
// The platform timer is the platform's own where it has one that costs less (TickTimer.h, on
// Windows), and otherwise the toolkit's precise timer.
//
// A ticking timer can rest while its owner knows that ticks would change nothing until some
// check says otherwise: the beat then goes on on a thread of its own, which makes the check at
// every interval, and the owner's thread is left asleep. When the check finds a change, the
// timer wakes: on the owner's thread the handler runs at once and the ticks go on as before.

#include <QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <thread>

namespace tintscope {

class ETimerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TTimer : public QObject {
 public:
  using Handler = std::function<void(QObject* sender)>;

  // Whether there is a change to tick for: called on the resting thread, it may use nothing that
  // the owner's thread uses meanwhile. An exception counts as a change.
  using ChangeCheck = std::function<bool()>;

  explicit TTimer(QObject* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t interval);
  void SetOnTimer(Handler handler);

  // True while the platform timer runs, or the timer rests.
  bool Ticking() const { return timerId_ != 0 || tickTimer_ != 0 || Resting(); }
  // Milliseconds to the next tick (while resting, to the next check), or -1 while not ticking.
  int RemainingTime() const;

  // Rests until changed() returns true; only a ticking timer rests, and a new rest replaces the
  // one under way. Assigning Enabled, Interval or the handler a new value ends the rest without
  // a tick, as do EndRest and the timer's end: each returns once the check has stopped.
  void Rest(ChangeCheck changed);
  void EndRest();
  bool Resting() const { return rest_.joinable(); }

  // The longest interval the platform takes; longer ones run at this.
  static constexpr std::uint32_t PlatformMaximum = 0x7FFFFFFF;

  // Makes every later start fail as the platform's refusal would, until switched off.
  void RefuseStartsForTesting(bool refuse) { refuseStarts_ = refuse; }

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  // Interval, at most what the platform takes.
  std::chrono::milliseconds PlatformInterval() const;
  // Stops the platform timer, and the resting thread if any (waiting for it).
  void Stop();
  void UpdateTimer();
  // On the owner's thread, when rest number `rest` found a change.
  void Woken(std::uint64_t rest);
  // A tick of the platform's own timer; timer is the TTimer.
  static void PlatformTick(void* timer);

  bool enabled_ = true;
  std::uint32_t interval_ = 1000;
  Handler onTimer_;
  int timerId_ = 0;                  // the toolkit's timer
  std::uintptr_t tickTimer_ = 0;     // or the platform's own
  std::chrono::steady_clock::time_point lastBeat_;  // when the platform's own started or last ticked
  bool refuseStarts_ = false;
  std::uint64_t rests_ = 0;  // rests begun: a wake from one that has ended is ignored
  std::chrono::steady_clock::time_point restBegan_;
  // Last, so that it goes first: the resting thread stops before the rest of the timer goes.
  std::jthread rest_;
};

}  // namespace tintscope
