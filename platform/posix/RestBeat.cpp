#include "RestBeat.h"

#include <condition_variable>
#include <mutex>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

namespace tintscope {

struct RestBeat::Waiter {
  std::mutex mutex;
  std::condition_variable_any asleep;
};

RestBeat::RestBeat(std::chrono::milliseconds interval, std::chrono::steady_clock::time_point began)
    : waiter_(std::make_unique<Waiter>()), interval_(interval), next_(began + interval) {
#ifdef __linux__
  // A background thread: its wake-ups do not push aside what runs on the core. Where the X
  // server shares that core, the server then finishes its replies before the thread runs, and
  // the thread wakes once for them all rather than once for each. Its share of the core stays
  // as it was.
  const sched_param batch{};
  pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
#endif
}

RestBeat::~RestBeat() = default;

bool RestBeat::SleepUntil(Waiter& waiter, std::chrono::steady_clock::time_point then, const std::stop_token& stop) {
  std::unique_lock lock(waiter.mutex);
  waiter.asleep.wait_until(lock, stop, then, [] { return false; });
  return !stop.stop_requested();
}

}  // namespace tintscope
