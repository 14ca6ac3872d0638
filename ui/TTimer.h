#pragma once
// A timer component. It ticks only while Enabled is true, Interval is not 0 and a tick
// handler is attached. Assigning a property its current value does nothing; a new value is
// recorded, the platform timer stopped and, when it may tick, started again, so the next
// tick comes one full interval after the change. When the platform refuses to start it,
// ETimerError("Not enough timers available") is raised after the value has been recorded.

#include <QObject>

#include <cstdint>
#include <functional>
#include <stdexcept>

namespace tintscope {

class ETimerError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TTimer : public QObject {
 public:
  using Handler = std::function<void(QObject* sender)>;

  explicit TTimer(QObject* owner);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t interval);
  void SetOnTimer(Handler handler);

  // True while the platform timer runs.
  bool Ticking() const { return timerId_ != 0; }
  // Milliseconds to the next tick, or -1 while not ticking.
  int RemainingTime() const;

  // The longest interval the platform takes; longer ones run at this.
  static constexpr std::uint32_t PlatformMaximum = 0x7FFFFFFF;

  // Makes every later start fail as the platform's refusal would, until switched off.
  void RefuseStartsForTesting(bool refuse) { refuseStarts_ = refuse; }

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  void UpdateTimer();

  bool enabled_ = true;
  std::uint32_t interval_ = 1000;
  Handler onTimer_;
  int timerId_ = 0;
  bool refuseStarts_ = false;
};

}  // namespace tintscope
