#pragma once
// The beat a resting timer keeps on a thread of its own while its owner's thread sleeps: one
// wait after another, each ending one interval after the last, as the platform's own timer
// would tick. Made, waited on and destroyed on that one thread.

#include <chrono>
#include <memory>
#include <stop_token>

namespace tintscope {

class RestBeat {
 public:
  // The first beat comes one interval after began.
  RestBeat(std::chrono::milliseconds interval, std::chrono::steady_clock::time_point began);
  ~RestBeat();
  RestBeat(const RestBeat&) = delete;
  RestBeat& operator=(const RestBeat&) = delete;

  // Waits until the next beat and returns true, or returns false as soon as stop is requested.
  // A beat that comes late starts the beat again from then rather than catching up.
  bool Wait(const std::stop_token& stop);

 private:
  struct Waiter;  // how the platform sleeps until a point in time, or a stop
  // Sleeps until then, or until stop is requested; false once it is.
  static bool SleepUntil(Waiter& waiter, std::chrono::steady_clock::time_point then, const std::stop_token& stop);

  std::unique_ptr<Waiter> waiter_;
  std::chrono::milliseconds interval_;
  std::chrono::steady_clock::time_point next_;
};

}  // namespace tintscope
