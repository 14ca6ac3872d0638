#include "FloorPoller.h"

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <stdexcept>

#include "FloorReads.h"

namespace tintscope::bench {

namespace {

constexpr long Tick = 10'000'000;  // ns

timespec Plus(timespec time, long nanoseconds) {
  time.tv_nsec += nanoseconds;
  if (time.tv_nsec >= 1'000'000'000) {
    time.tv_nsec -= 1'000'000'000;
    ++time.tv_sec;
  }
  return time;
}

[[noreturn]] void Poll(const std::string& displayName) {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(displayName.c_str(), &screenNumber);
  if (xcb_connection_has_error(connection)) _exit(1);
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  timespec next{};
  clock_gettime(CLOCK_MONOTONIC, &next);
  for (;;) {
    ReadPointerAndPixel(connection, root);
    next = Plus(next, Tick);
    // A deadline already past (the process was stopped, or starved of the core) starts the
    // beat again from now, as the program's timer does, rather than making up every missed
    // tick in one burst.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (next.tv_sec < now.tv_sec || (next.tv_sec == now.tv_sec && next.tv_nsec < now.tv_nsec)) next = Plus(now, Tick);
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
}

}  // namespace

FloorPoller::FloorPoller(const std::string& displayName) {
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) Poll(displayName);
}

FloorPoller::~FloorPoller() {
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace tintscope::bench
