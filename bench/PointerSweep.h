#pragma once
// Moves the pointer along the diagonal of the gradient, one pixel per step, at a fixed rate
// well above the tick rate, so that each tick finds it on a new pixel. Runs on its own thread
// and its own X connection from construction until Stop.

#include <atomic>
#include <string>
#include <thread>

namespace tintscope::bench {

class PointerSweep {
 public:
  // Steps through (first, first) .. (last, last) and starts again at first: a jump back
  // rather than a turn, so that no two nearby steps land on the same pixel.
  PointerSweep(const std::string& displayName, int first, int last, int stepsPerSecond);
  ~PointerSweep();
  PointerSweep(const PointerSweep&) = delete;
  PointerSweep& operator=(const PointerSweep&) = delete;

  // Ends the sweep and returns the steps it made per second.
  double Stop();

 private:
  void Run(const std::string& displayName, int first, int last, int stepsPerSecond);

  std::atomic<bool> stop_{false};
  std::atomic<long> steps_{0};
  std::atomic<double> seconds_{0};
  std::thread thread_;
};

}  // namespace tintscope::bench
