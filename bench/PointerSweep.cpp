#include "PointerSweep.h"

#include <time.h>

#include <chrono>

#include "XScreen.h"

namespace tintscope::bench {

PointerSweep::PointerSweep(const std::string& displayName, int first, int last, int stepsPerSecond)
    : thread_(&PointerSweep::Run, this, displayName, first, last, stepsPerSecond) {}

PointerSweep::~PointerSweep() { Stop(); }

double PointerSweep::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  return seconds_ > 0 ? static_cast<double>(steps_) / seconds_ : 0;
}

void PointerSweep::Run(const std::string& displayName, int first, int last, int stepsPerSecond) {
  test::XScreen screen(displayName);
  const long period = 1'000'000'000L / stepsPerSecond;
  const auto start = std::chrono::steady_clock::now();
  // Absolute deadlines, so a late wake-up does not slow the rate that follows.
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (int position = first; !stop_; position = position == last ? first : position + 1) {
    screen.MovePointer(position, position);
    ++steps_;
    next.tv_nsec += period;
    if (next.tv_nsec >= 1'000'000'000L) {
      next.tv_nsec -= 1'000'000'000L;
      ++next.tv_sec;
    }
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
  seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace tintscope::bench
