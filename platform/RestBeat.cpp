#include "RestBeat.h"

namespace tintscope {

bool RestBeat::Wait(const std::stop_token& stop) {
  if (!SleepUntil(*waiter_, next_, stop)) return false;
  next_ += interval_;
  const auto now = std::chrono::steady_clock::now();
  if (next_ < now) next_ = now + interval_;
  return true;
}

}  // namespace tintscope
