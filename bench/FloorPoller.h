#pragma once
// The least a picker ticking every 10 ms can do: a bare xcb client in its own process that
// queries the pointer and reads the pixel under it every 10 ms, and nothing else. Measured
// in the same run as the program, it shows what the machine's load makes of the cheapest
// possible tick, so the program's figures can be read against it.

#include <sys/types.h>

#include <string>

namespace tintscope::bench {

class FloorPoller {
 public:
  explicit FloorPoller(const std::string& displayName);
  // Ends the process (SIGTERM) and waits for it.
  ~FloorPoller();
  FloorPoller(const FloorPoller&) = delete;
  FloorPoller& operator=(const FloorPoller&) = delete;

  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
};

}  // namespace tintscope::bench
