#pragma once
// Waiting on what the program shows: it reacts to events in its own time.

#include <chrono>
#include <functional>
#include <thread>

namespace tintscope::test {

// Polls condition until it holds or timeout passes, resting between the polls.
inline bool Eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5),
                       std::chrono::milliseconds rest = std::chrono::milliseconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(rest);
  }
}

// Polls condition for the whole of duration; false as soon as it fails once.
inline bool Holds(const std::function<bool()>& condition, std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  do {
    if (!condition()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
  return condition();
}

}  // namespace tintscope::test
