#pragma once
// The requests to end that a program without a window receives: SIGINT (Ctrl+C) and SIGTERM on
// POSIX systems, Ctrl+C, Ctrl+Break and closing the console on Windows. They reach the program
// through its event loop, between two events, so nothing it writes is cut short.

#include <functional>
#include <memory>

namespace tintscope {

class StopRequests {
 public:
  // From now until this object goes, a request to end calls onStop on the thread of the event
  // loop (the application object's) instead of ending the process. One at a time.
  explicit StopRequests(std::function<void()> onStop);
  ~StopRequests();
  StopRequests(const StopRequests&) = delete;
  StopRequests& operator=(const StopRequests&) = delete;

 private:
  struct Hook;
  std::unique_ptr<Hook> hook_;
};

}  // namespace tintscope
