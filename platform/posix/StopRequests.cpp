/*
 * Turns SIGINT and SIGTERM into an ordinary callback on the event loop: the handler writes a byte
 * into a pipe, a notifier sees the reading end become readable, and the callback runs from there.
 */
#include "StopRequests.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <iterator>
#include <stdexcept>

namespace tintscope {

namespace {

// A signal handler may do next to nothing: it writes one byte into a pipe, which the event loop
// watches. (One hook at a time, so one pipe.)
int signalPipeWrite = -1;

void OnSignal(int) {
  // write may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(signalPipeWrite, &byte, 1);
  errno = saved;
}

constexpr int Signals[] = {SIGINT, SIGTERM};

}  // namespace

struct StopRequests::Hook {
  int pipe[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier;
  struct sigaction previous[std::size(Signals)] = {};
};

StopRequests::StopRequests(std::function<void()> onStop) : hook_(std::make_unique<Hook>()) {
  if (pipe2(hook_->pipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("no pipe for the stop signals");
  signalPipeWrite = hook_->pipe[1];
  hook_->notifier = std::make_unique<QSocketNotifier>(hook_->pipe[0], QSocketNotifier::Read);
  QObject::connect(hook_->notifier.get(), &QSocketNotifier::activated, [this, onStop = std::move(onStop)] {
    char bytes[16];
    // Emptied first, so signals that came close together give one onStop; the pipe does not block,
    // so the last read fails instead of waiting.
    while (read(hook_->pipe[0], bytes, sizeof bytes) > 0) {
    }
    onStop();
  });
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // Installed last, once the handler has a pipe to write to.
  for (std::size_t i = 0; i < std::size(Signals); ++i) sigaction(Signals[i], &action, &hook_->previous[i]);
}

StopRequests::~StopRequests() {
  // Handlers go first, so no new signal reaches OnSignal while the pipe is taken down.
  for (std::size_t i = 0; i < std::size(Signals); ++i) sigaction(Signals[i], &hook_->previous[i], nullptr);
  signalPipeWrite = -1;
  hook_->notifier.reset();
  close(hook_->pipe[0]);
  close(hook_->pipe[1]);
}

}  // namespace tintscope
